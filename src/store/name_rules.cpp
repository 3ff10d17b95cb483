#include "store/name_rules.h"

#include <QTextBoundaryFinder>

namespace store {

QString leftCharacters(const QString& text, int maxCharacters) {
  // A character is at least one UTF-16 unit: a text no longer than that in units is whole.
  if (text.size() <= maxCharacters) return text;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  for (int i = 0; i < maxCharacters && end >= 0 && end < text.size(); ++i)
    end = characters.toNextBoundary();
  return text.left(end < 0 ? text.size() : end);
}

bool exceedsCharacters(const QString& text, int maxCharacters) {
  return leftCharacters(text, maxCharacters).size() < text.size();
}

QString newName(const QString& typed, int maxCharacters) {
  QString name = leftCharacters(typed, maxCharacters);
  while (name.endsWith(QLatin1Char(' '))) name.chop(1);
  return name;
}

}  // namespace store
