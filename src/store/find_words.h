#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The words of a text as the find index sees them: case and accents ignored, letters and
// digits only, so that whatever a person types is a text to look for and never query syntax.
namespace store::findwords {

// TEXT with case and accents folded away, and for every folded character the position in
// TEXT it came from, so a match in the folded text can be shown in the original.
struct Folded {
  QString text;
  QList<qsizetype> origin;
};
Folded fold(QStringView text);

// The folded words of TEXT: runs of letters and digits, each once, in order of appearance.
QStringList words(QStringView text);

// The digits of each telephone-like run in TEXT ("+351 21 342 1234" gives "351213421234"):
// digit groups joined across the blanks and signs numbers are written with. Only runs of
// more than one group; a single group is a word already.
QStringList joinedNumbers(QStringView text);

// The inner parts of the numbers among WORDS, so that a number is also found by a stretch of
// its digits ("213421234" in "351213421234"): every ending of a number from its second digit
// on, at least three digits long. Words of letters are found by their start only, which keeps
// the index a fraction of the size.
QStringList numberParts(const QStringList& words);

}  // namespace store::findwords
