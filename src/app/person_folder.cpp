/*
 * Makes a person's data folder ready in a fixed order: the private folder, the database,
 * output.txt, then the settings file. preparePersonFolder creates only what is absent and stops at
 * the first failure with the message to show. Files made by earlier steps stay, so the next start
 * goes on from there.
 */
#include "app/person_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/data_folder.h"
#include "store/errors.h"
#include "store/schema.h"

namespace modMain {
namespace {

// exists() follows links and is false for one whose target has gone. Such a link counts as
// present, so nothing is created in its place.
bool isMissing(const QString& path) {
  const QFileInfo entry(path);
  return !entry.exists() && !entry.isSymLink();
}

QString couldNotCreate(const QString& what, const QString& path, const QString& reason) {
  return QStringLiteral("The %1 %2 could not be created:\r\n%3.\r\n").arg(what, path, reason);
}

// Writes TEXT into PATH, which must not exist yet, for its owner's eyes alone.
QString createFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
      !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
      file.write(text) != text.size() || !file.flush()) {
    // Read before close(), which clears the file's error.
    const QString reason = file.errorString();
    file.close();
    file.remove();
    return couldNotCreate(QStringLiteral("file"), path, reason);
  }
  return {};
}

// Each line starts with ";", so the new file sets nothing until the person adds a line.
QByteArray personSettingsText(const QString& installationSettings) {
  return QStringLiteral(
             "; Your own wiKu settings. A setting here wins over the same setting in\n"
             "; %1,\n"
             "; which lists them all: copy the lines you want to change into this file.\n"
             "; Only you may read this file, so it may hold [Database] Password.\n")
      .arg(installationSettings)
      .toUtf8();
}

}  // namespace

QString preparePersonFolder(const platform::DataFolders& folders, const QString& password) {
  if (const QString reason = platform::makePrivateFolder(folders.data); !reason.isEmpty())
    return couldNotCreate(QStringLiteral("data folder"), folders.data, reason);

  const QString database = folders.database();
  if (isMissing(database)) {
    if (const int error = store::createDatabase(database, password)) {
      return couldNotCreate(QStringLiteral("database"), database,
                            QString::fromUtf8(store::describe(error)));
    }
  }
  const QDir data(folders.data);
  const QString output = data.filePath(QStringLiteral("output.txt"));
  if (isMissing(output)) {
    if (const QString problem = createFile(output, {}); !problem.isEmpty()) return problem;
  }
  // The list runs from the installation's file to the person's own, which is the one created here.
  const QString settings = folders.settingsFiles().constLast();
  if (isMissing(settings)) {
    return createFile(settings, personSettingsText(folders.settingsFiles().constFirst()));
  }
  return {};
}

}  // namespace modMain
