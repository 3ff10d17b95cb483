#pragma once

#include <QString>

// How a name is stored, the same wherever it comes from (typed into a list or read from a
// file), so that a name given twice is stored twice the same and never listed twice.
namespace store {

inline constexpr int kReferenceNameLength = 100;  // characters
inline constexpr int kContactNameLength = 50;

// TEXT's first MAX_CHARACTERS characters as the user sees them: a letter with its accents or
// an emoji counts once and is never cut in half.
QString leftCharacters(const QString& text, int maxCharacters);
// Whether TEXT holds more than MAX_CHARACTERS such characters, so that a cut drops some.
bool exceedsCharacters(const QString& text, int maxCharacters);

// The name stored for TYPED: its first MAX_CHARACTERS characters, then without its trailing
// blanks. Leading blanks stay. Empty for a name of blanks, which is no name.
QString newName(const QString& typed, int maxCharacters);

}  // namespace store
