#pragma once

// What every engine's find index shares, so that both find the same companies in the same
// places: the words a company is indexed by, and where in a company a text's words are.
#include <QString>

#include "store/find_company.h"
#include "store/finder.h"

namespace store {

// What an index holds of a company, as space-separated folded words: its name's words; the
// words of everything else, with telephone numbers also as one run of digits; and the inner
// parts of all its numbers (findwords::numberParts).
struct IndexedText {
  QString name, body, digits;
};
IndexedText indexedText(const CompanyContent& company);

// Where COMPANY holds the words of TEXT (see Finder::place); empty when nowhere. HELD, when
// given, gets how many of TEXT's words that place holds, and WORDS how many there are.
FoundPlace placeIn(const CompanyContent& company, const QString& text, int* held = nullptr,
                   int* words = nullptr);

}  // namespace store
