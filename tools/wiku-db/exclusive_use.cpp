/*
 * Makes sure that a command has the database to itself. The order matters: first wiKu's own lock,
 * then a probe for other programs' locks, and only then the removal of unfinished copies, which
 * might otherwise still be in use.
 */
#include "exclusive_use.h"

#include <QFileInfo>

#include "maintenance/unfinished_copies.h"
#include "store/database_file.h"
#include "store/errors.h"

namespace dbtool {

std::unique_ptr<maintenance::ProgramLock> takeExclusiveUse(const Invocation& invocation,
                                                           const QString& password) {
  auto lock = std::make_unique<maintenance::ProgramLock>(invocation.database);
  if (!lock->tryAcquire()) {
    invocation.fail(QStringLiteral("refused: wiKu is using %1 (its lock %2 is held by %3); "
                                   "close it first")
                        .arg(invocation.database, maintenance::lockFilePath(invocation.database),
                             lock->holder()));
    return nullptr;
  }
  // A database that does not exist yet is not probed and is no reason to refuse. Of the probe's
  // results only errLocked refuses here; any other, such as an error over the password, is left
  // for the caller to meet.
  if (QFileInfo::exists(invocation.database) &&
      store::probeWriteLock(invocation.database, password) == store::errLocked) {
    invocation.fail(QStringLiteral("refused: another program holds a lock on %1; try again "
                                   "when it has finished")
                        .arg(invocation.database));
    return nullptr;
  }
  reportRemovedCopies(invocation, maintenance::removeUnfinishedCopies(invocation.database));
  return lock;
}

void reportRemovedCopies(const Invocation& invocation, const QStringList& removed) {
  if (removed.isEmpty()) return;
  invocation.console.err << "wiku-db: removed unfinished copies left by an interrupted run: "
                         << removed.join(QStringLiteral(", ")) << '\n';
  invocation.console.err.flush();
}

}  // namespace dbtool
