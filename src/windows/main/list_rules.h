#pragma once

#include <QString>

// The rules of the lists' add and delete commands, apart from any window.
namespace listrules {

inline constexpr int kReferenceNameLength = 100;  // characters
inline constexpr int kContactNameLength = 50;

// The name stored for a text typed into a list: its first MAX_CHARACTERS characters as the
// user sees them (a letter with its accents or an emoji counts once and is never cut in
// half), then without its trailing blanks. Leading blanks stay.
QString newName(const QString& typed, int maxCharacters);

// The entry selected once the entry at REMOVED has gone and REMAINING entries are left: the
// one that followed it, or the one before it when it was the last; -1 when none is left.
int indexAfterDelete(int remaining, int removed);

}  // namespace listrules
