#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "store/database_file_private.h"
#include "store/errors.h"

namespace store {
namespace {

constexpr char kOpenFiles[] = "/proc/self/fd/";

// The default file-system layer of the engine but for one thing: it takes a name under
// /proc/self/fd/ as it stands, where the default one follows that link to the folder entry
// which the file does not have.
const char* unnamedFilesLayer() {
  static const char* const name = [] {
    static sqlite3_vfs layer = *sqlite3_vfs_find(nullptr);
    layer.zName = "wiku-unnamed-files";
    layer.xFullPathname = [](sqlite3_vfs*, const char* path, int size, char* full) {
      if (std::strncmp(path, kOpenFiles, sizeof kOpenFiles - 1) != 0) {
        sqlite3_vfs* standard = sqlite3_vfs_find(nullptr);
        return standard->xFullPathname(standard, path, size, full);
      }
      sqlite3_snprintf(size, full, "%s", path);
      return int(SQLITE_OK);
    };
    sqlite3_vfs_register(&layer, 0);
    return layer.zName;
  }();
  return name;
}

}  // namespace

UnnamedFile::UnnamedFile(const QString& folder)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)) {}

UnnamedFile::~UnnamedFile() {
  if (m_fd >= 0) ::close(m_fd);
}

QString UnnamedFile::openFilePath() const {
  return QString::fromLatin1(kOpenFiles) + QString::number(m_fd);
}

QString UnnamedFile::uri() const {
  return QStringLiteral("file:%1?vfs=%2").arg(openFilePath(), QLatin1String(unnamedFilesLayer()));
}

int UnnamedFile::placeAt(const QString& target, const QString& through,
                         QFile::Permissions permissions) {
  if (!QFile::setPermissions(openFilePath(), permissions)) return errDatabaseReadOnly;
  const QByteArray link = QFile::encodeName(through);
  if (::linkat(AT_FDCWD, QFile::encodeName(openFilePath()).constData(), AT_FDCWD, link.constData(),
               AT_SYMLINK_FOLLOW) != 0)
    return errDatabaseReadOnly;
  // rename() replaces the old file in one step: readers see either file whole.
  if (std::rename(link.constData(), QFile::encodeName(target).constData()) != 0) {
    ::unlink(link.constData());
    return errDatabaseReadOnly;
  }
  return errNone;
}

}  // namespace store
