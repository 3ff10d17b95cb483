#include "maintenance/program_lock.h"

#include <memory>

namespace maintenance {

QString lockFilePath(const QString& database) {
  return database + QStringLiteral(".lock");
}

ProgramLock::ProgramLock(const QString& database) : m_file(lockFilePath(database)) {
  // Only a lock whose process has ended is stale: wiKu holds its lock for hours.
  m_file.setStaleLockTime(0);
}

bool ProgramLock::tryAcquire() {
  return m_file.isLocked() || m_file.tryLock(0);
}

QString ProgramLock::holder() const {
  qint64 pid = 0;
  QString host;
  QString application;
  if (!m_file.getLockInfo(&pid, &host, &application)) return QStringLiteral("another process");
  return QStringLiteral("process %1 (%2) on %3").arg(pid).arg(application, host);
}

bool holdWhileRunning(const QString& database, QString& why) {
  static std::unique_ptr<ProgramLock> held;
  static QString heldFor;
  if (held && heldFor == database) return true;
  held.reset();
  auto lock = std::make_unique<ProgramLock>(database);
  if (!lock->tryAcquire()) {
    why = lock->holder();
    return false;
  }
  held = std::move(lock);
  heldFor = database;
  return true;
}

}  // namespace maintenance
