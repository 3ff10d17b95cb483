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
// on, at least three digits long, each behind kPartMark. Words of letters are found by their
// start only, which keeps the index a fraction of the size.
QStringList numberParts(const QStringList& words);

// The mark before each inner part: the parts sort apart from the words, so that a number of
// one or two digits, looked for as a start, does not run through the millions of parts that
// begin with it. Folding turns the mark into a digit, so no word ever begins with it.
inline constexpr char16_t kPartMark = u'\u00b2';
// Whether WORD is a number long enough to be looked for among the inner parts as well.
bool looksInsideNumbers(const QString& word);

}  // namespace store::findwords
