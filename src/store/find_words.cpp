/*
 * Turns text into the strings the find index works with. fold() does the character work and
 * words() splits what it returns, while joinedNumbers() reads the unfolded text itself, since the
 * signs between digit groups decide what belongs together. numberParts() takes a list of words and
 * gives the inner endings of those made of ASCII digits. No state is kept between calls.
 */
#include "store/find_words.h"

#include <QSet>

namespace store::findwords {
namespace {

// Endings are taken from this many leading digits only: a run of thousands of digits in a
// note must not make thousands of index entries.
constexpr qsizetype kLongestPartedNumber = 40;
// numberParts() makes no shorter part and looksInsideNumbers() accepts no shorter number, so the
// two must keep sharing this limit.
constexpr qsizetype kShortestPart = 3;

// True for an empty string as well; both callers check the length first.
bool isNumber(const QString& word) {
  for (const QChar c : word)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool isWordCharacter(char32_t c) {
  return QChar::isLetterOrNumber(c);
}

bool joinsNumberGroups(QChar c) {
  return c == u' ' || c == u'+' || c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u'/';
}

}  // namespace

Folded fold(QStringView text) {
  Folded folded;
  folded.text.reserve(text.size());
  folded.origin.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype start = i;
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    ++i;
    // ASCII, by far the most of any book, needs no decomposition.
    if (c < 0x80) {
      folded.text += QChar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
      folded.origin << start;
      continue;
    }
    // Compatibility decomposition splits accents off their letters (and "ﬁ" into "fi");
    // the marks are then dropped and the rest case-folded.
    const QString decomposed =
        QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD).toCaseFolded();
    for (const QChar part : decomposed) {
      const auto category = part.category();
      if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
          category == QChar::Mark_Enclosing)
        continue;
      folded.text += part;
      // One entry for each UTF-16 unit of the folded text, so text and origin stay the same
      // length: "aﬁb" folds to "afib" with origins 0, 1, 1, 2.
      folded.origin << start;
    }
  }
  return folded;
}

QStringList words(QStringView text) {
  const QString folded = fold(text).text;
  QStringList found;
  QSet<QString> seen;
  QString word;
  const auto finish = [&] {
    if (!word.isEmpty() && !seen.contains(word)) {
      seen.insert(word);
      found << word;
    }
    word.clear();
  };
  for (qsizetype i = 0; i < folded.size(); ++i) {
    const QChar c = folded[i];
    if (c.isHighSurrogate() && i + 1 < folded.size() && folded[i + 1].isLowSurrogate()) {
      if (isWordCharacter(QChar::surrogateToUcs4(c, folded[i + 1]))) {
        word += c;
        word += folded[i + 1];
      } else {
        finish();
      }
      ++i;
      continue;
    }
    if (isWordCharacter(c.unicode()))
      word += c;
    else
      finish();
  }
  // The last word may have no separator after it to end it.
  finish();
  return found;
}

QStringList joinedNumbers(QStringView text) {
  QStringList numbers;
  QString digits;
  int groups = 0;
  bool inGroup = false;
  const auto finish = [&] {
    if (groups > 1) numbers << digits;
    digits.clear();
    groups = 0;
    inGroup = false;
  };
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      if (!inGroup) ++groups;
      inGroup = true;
      digits += c;
    } else if (joinsNumberGroups(c)) {
      // Ends the group but not the run: "21 342-12" counts three groups and gives "2134212", while
      // "21, 342" gives nothing because the comma splits it into two single groups.
      inGroup = false;
    } else {
      finish();
    }
  }
  finish();
  return numbers;
}

QStringList numberParts(const QStringList& words) {
  QStringList parts;
  QSet<QString> seen;
  for (const QString& word : words) {
    if (word.size() <= kShortestPart || !isNumber(word)) continue;
    const qsizetype length = qMin(word.size(), kLongestPartedNumber);
    // "12345" gives "2345" and "345", each behind the mark. Past 40 digits the parts all end at
    // the 40th, so a number gives at most 37.
    for (qsizetype start = 1; start + kShortestPart <= length; ++start) {
      const QString part = kPartMark + word.mid(start, length - start);
      if (!seen.contains(part)) {
        seen.insert(part);
        parts << part;
      }
    }
  }
  return parts;
}

bool looksInsideNumbers(const QString& word) {
  return word.size() >= kShortestPart && isNumber(word);
}

}  // namespace store::findwords
