#include "maintenance/program_lock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <memory>

namespace maintenance {
namespace {

// A lock file is written in the instant after it is made; one still naming no process after
// this long was left by a process stopped in that instant.
constexpr qint64 kLockWritingMs = 2000;

}  // namespace

QString lockFilePath(const QString& database) {
  return database + QStringLiteral(".lock");
}

ProgramLock::ProgramLock(const QString& database) : m_file(lockFilePath(database)) {
  // Only a lock whose process has ended is stale: wiKu holds its lock for hours.
  m_file.setStaleLockTime(0);
}

bool ProgramLock::tryAcquire() {
  if (m_file.isLocked() || m_file.tryLock(0)) return true;
  // QLockFile removes a lock whose process has ended, but not one that names no process at
  // all: a process stopped between making the file and writing into it leaves that.
  if (m_file.error() != QLockFile::LockFailedError || !namesNoProcess()) return false;
  // Its maker may still be in that instant: wait it out rather than refuse.
  const qint64 age =
      qAbs(QFileInfo(m_file.fileName()).lastModified().msecsTo(QDateTime::currentDateTime()));
  if (age < kLockWritingMs) QThread::msleep(quint64(kLockWritingMs - age));
  if (!namesNoProcess()) return m_file.tryLock(0);
  // The removal first takes the file's own lock, which a live holder keeps: it never removes
  // theirs.
  return m_file.removeStaleLockFile() && m_file.tryLock(0);
}

bool ProgramLock::namesNoProcess() const {
  return QFileInfo::exists(m_file.fileName()) && !m_file.getLockInfo(nullptr, nullptr, nullptr);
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
