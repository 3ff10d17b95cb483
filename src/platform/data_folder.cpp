/*
 * Decides between a portable folder and an installation, and builds the paths that follow from
 * that choice. The decision only looks at the disk; creating folders is left to makePrivateFolder,
 * which reports failure as text.
 */
#include "platform/data_folder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

const QString kDatabase = QStringLiteral("wiKu.mdb");
const QString kSettings = QStringLiteral("wiKu.ini");

// Any entry of that name counts, a broken link too: the start-up then says what is wrong
// with it rather than looking elsewhere.
bool holds(const QString& folder, const QString& name) {
  const QFileInfo entry(QDir(folder).filePath(name));
  return entry.exists() || entry.isSymLink();
}

}  // namespace

QString DataFolders::database() const {
  return QDir(data).filePath(kDatabase);
}

QStringList DataFolders::settingsFiles() const {
  QStringList files;
  if (installed) files << QDir(shared).filePath(kSettings);
  files << QDir(data).filePath(kSettings);
  return files;
}

QString installationFolder(const QString& programFolder) {
  return QDir::cleanPath(programFolder + QLatin1Char('/') +
                         QStringLiteral(WIKU_INSTALLATION_FROM_PROGRAM));
}

DataFolders dataFolders(const QString& programFolder) {
  const QString installation = installationFolder(programFolder);
  // A database beside the program wins even when an installation folder exists.
  if (holds(programFolder, kDatabase) || !QFileInfo(installation).isDir())
    return {false, programFolder, programFolder};
  return {true, personDataFolder(), installation};
}

QString personDataFolder() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // An unset or empty variable gives an empty path, which is not absolute either, so one test
  // covers all cases.
  if (!QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(base + QStringLiteral("/wiKu"));
}

QString makePrivateFolder(const QString& folder) {
  const QString path = QDir::cleanPath(QDir(folder).absolutePath());
  qsizetype end = 0;
  // Visits each parent in turn: "/home/a/b" gives "/home", "/home/a", "/home/a/b". Searching from
  // end + 1 skips the root's slash.
  while (end < path.size()) {
    end = path.indexOf(QLatin1Char('/'), end + 1);
    if (end < 0) end = path.size();
    const QString step = path.left(end);
    // Tries to create first and looks afterwards, so a folder that appears in the meantime is
    // accepted. Existing folders keep their permissions.
    if (::mkdir(QFile::encodeName(step).constData(), S_IRWXU) == 0) continue;
    // Saved at once, since the QFileInfo query below may overwrite errno.
    const int error = errno;
    if (QFileInfo(step).isDir()) continue;
    if (error == EEXIST || error == ENOTDIR)
      return QStringLiteral("%1 is a file, not a folder").arg(step);
    return QStringLiteral("%1: %2").arg(step, QString::fromLocal8Bit(std::strerror(error)));
  }
  return {};
}

}  // namespace platform
