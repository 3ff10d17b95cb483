#pragma once

#include <memory>

#include "command.h"
#include "maintenance/program_lock.h"

// Commands that replace or rewrite the database take wiKu's own lock for as long as they run,
// so that wiKu cannot start on the file meanwhile, and make sure no other program is in the
// middle of a change. Null, after saying why, when either is held. Holding the lock, they
// remove what stopped copies of the database left, and say so.
namespace dbtool {

std::unique_ptr<maintenance::ProgramLock> takeExclusiveUse(const Invocation& invocation,
                                                           const QString& password);

// One line on standard error naming the unfinished copies REMOVED, when there are any.
void reportRemovedCopies(const Invocation& invocation, const QStringList& removed);

}  // namespace dbtool
