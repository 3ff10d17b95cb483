#include "maintenance/unfinished_copies.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "maintenance/backups.h"
#include "store/database_file.h"

namespace maintenance {
namespace {

// A writer claims its copy in the instant after making it, before it writes anything into
// it; an empty one unclaimed after this long is no longer being written.
constexpr qint64 kClaimingMs = 2000;

const QString kPartial = QStringLiteral(".part");

QString journalOf(const QString& path) {
  return path + QStringLiteral("-journal");
}

bool removeWithJournal(const QString& path) {
  const bool removed = QFile::remove(path);
  return QFile::remove(journalOf(path)) || removed;
}

}  // namespace

CopyClaim::CopyClaim(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                  0600)) {
  if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
}

CopyClaim::~CopyClaim() {
  if (m_fd >= 0) ::close(m_fd);
}

bool removeUnlessClaimed(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists()) return QFile::remove(journalOf(path));
  // A copy with pages in it was claimed before they were written: only an empty one may be
  // in the instant before its claim.
  if (file.size() == 0 &&
      qAbs(file.lastModified().msecsTo(QDateTime::currentDateTime())) <= kClaimingMs)
    return false;
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Holding the claim ourselves, and only while the name is still that of the file claimed.
  struct stat opened {};
  struct stat named {};
  const bool unclaimed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                         ::stat(name.constData(), &named) == 0 && opened.st_ino == named.st_ino &&
                         opened.st_dev == named.st_dev;
  const bool removed = unclaimed && removeWithJournal(path);
  ::close(fd);
  return removed;
}

QString partialCopyPath(const QString& target) {
  return target + kPartial;
}

bool isPartialCopy(const QString& path) {
  return path.endsWith(kPartial);
}

QString incomingRestorePath(const QString& database) {
  return database + QStringLiteral(".restoring");
}

QStringList removeUnfinishedCopies(const QString& database) {
  QStringList removed = removeUnfinishedBackups(database);
  for (const QString& path : store::unfinishedKeyChanges(database)) {
    if (QFile::remove(path)) removed << path;
  }
  // The incoming file is whole once it has its name, but it is only a copy of a backup.
  const QString incoming = incomingRestorePath(database);
  if (QFile::remove(incoming)) removed << incoming;
  const QString partial = partialCopyPath(incoming);
  if (removeUnlessClaimed(partial)) removed << partial;
  return removed;
}

}  // namespace maintenance
