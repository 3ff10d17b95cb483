#include "windows/main/list_rules.h"

#include <QTextBoundaryFinder>

namespace listrules {

QString newName(const QString& typed, int maxCharacters) {
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, typed);
  qsizetype end = 0;
  for (int i = 0; i < maxCharacters && end >= 0 && end < typed.size(); ++i)
    end = characters.toNextBoundary();
  QString name = typed.left(end < 0 ? typed.size() : end);
  while (name.endsWith(QLatin1Char(' '))) name.chop(1);
  return name;
}

int indexAfterDelete(int remaining, int removed) {
  if (remaining <= 0) return -1;
  return removed >= remaining ? remaining - 1 : removed;
}

}  // namespace listrules
