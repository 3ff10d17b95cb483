#pragma once

// The rules of the lists' add and delete commands, apart from any window.
namespace listrules {

// The entry selected once the entry at REMOVED has gone and REMAINING entries are left: the
// one that followed it, or the one before it when it was the last; -1 when none is left.
int indexAfterDelete(int remaining, int removed);

}  // namespace listrules
