/*
 * Turns a folder tree into comparable lines of text, and tests a path's permission bits for group
 * and others.
 */
#include "support/folder_snapshot.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>

namespace testsupport {

QStringList folderSnapshot(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo entry(it.next());
    // Folders count as size 0, since the size reported for them depends on the file system;
    // permissions are written in hexadecimal.
    entries << QStringLiteral("%1 %2 %3 %4")
                   .arg(entry.filePath())
                   .arg(entry.isDir() ? 0 : entry.size())
                   .arg(entry.lastModified().toMSecsSinceEpoch())
                   .arg(int(entry.permissions()), 0, 16);
  }
  // QDirIterator promises no order, so unsorted lists could differ for the same folder.
  entries.sort();
  return entries;
}

bool ownerAlone(const QString& path) {
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  return QFileInfo::exists(path) && !(QFile::permissions(path) & others);
}

}  // namespace testsupport
