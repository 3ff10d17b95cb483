#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Every file and folder under FOLDER with its size, time and permissions, sorted: two
// snapshots compare equal when nothing there was made, removed or written.
QStringList folderSnapshot(const QString& folder);

// Whether PATH exists and neither its group nor others may read, write or enter it.
bool ownerAlone(const QString& path);

}  // namespace testsupport
