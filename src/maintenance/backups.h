#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Backups of the database: copies made by the engine's online backup into the folder
// "backups" beside the database, named by the local date and time to the second; the newest
// kBackupsKept are kept.
namespace maintenance {

inline constexpr int kBackupsKept = 10;

QString backupsFolder(const QString& database);

struct BackupFile {
  QString path;
  QDateTime made;   // the time its name holds
  int counter = 1;  // 2, 3 ... for backups made within the same second
};

// The backups in the folder, newest first; other files there are not backups, nor are the
// unfinished copies of backups being made.
QList<BackupFile> listBackups(const QString& database);

// Removes the unfinished backups in the folder that a stopped run left (and no live one is
// still writing); their paths.
QStringList removeUnfinishedBackups(const QString& database);

// Copies DATABASE (opened with PASSWORD) into TARGET, which must not exist yet. The copy is
// written under a temporary name and renamed at the end, so a failed copy leaves no file, and
// one stopped midway leaves a file that removeUnfinishedBackups knows.
// Returns an empty text, or why it failed.
QString backupTo(const QString& database, const QString& password, const QString& target);

// A free name in the folder (created when missing) for a backup made at NOW; empty, with the
// reason in FAILURE, when the folder cannot be made.
QString nextBackupPath(const QString& database, const QDateTime& now, QString& failure);

// Makes a backup in the folder named by NOW; MADE receives its path. Does not remove older
// backups: see pruneBackups. Returns an empty text, or why it failed.
QString backupIntoFolder(const QString& database, const QString& password, const QDateTime& now,
                         QString& made);

// Removes all but the newest kBackupsKept backups.
void pruneBackups(const QString& database);

// Whether the newest backup is more than a day older than NOW, or there is none.
bool backupDue(const QString& database, const QDateTime& now);

// At the program's start, once the database has opened: takes the program's lock file,
// removes what stopped copies left (saying so on standard error), makes a backup when one is
// due and prunes the folder. A failure of either is one line on standard error and never
// stops the start.
void atProgramStart(const QString& database, const QString& password);

}  // namespace maintenance
