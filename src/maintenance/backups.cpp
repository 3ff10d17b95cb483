/*
 * Makes, lists and prunes dated copies of the database, with the file name as the only record of
 * when a copy was made. nameOf writes that name and namePattern reads it back, so the two must
 * change together. A copy grows under a temporary name and is renamed when complete, which keeps
 * it out of listBackups until then. atProgramStart runs the whole: lock, clearing of leftovers,
 * and, when a backup is due, a new one followed by pruning.
 */
#include "maintenance/backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>

#include "maintenance/program_lock.h"
#include "maintenance/unfinished_copies.h"
#include "store/database_file.h"
#include "store/errors.h"

namespace maintenance {
namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// For wiKu.mdb at 14:05:09 the name ends in "_14-05-09.mdb"; a second backup in that second has
// counter 2 and ends in "_14-05-09_2.mdb".
QString nameOf(const QFileInfo& database, const QDateTime& when, int counter) {
  QString name = database.completeBaseName() + '-' + when.toString(kTimeFormat);
  if (counter > 1) name += QStringLiteral("_%1").arg(counter);
  if (!database.suffix().isEmpty()) name += '.' + database.suffix();
  return name;
}

// The names of backups of DATABASE, followed by TRAILER (a pattern).
QRegularExpression namePattern(const QFileInfo& database, const QString& trailer = {}) {
  QString suffix;
  if (!database.suffix().isEmpty()) suffix = "\\." + QRegularExpression::escape(database.suffix());
  // Group 1 is the time and group 2 the counter, so a group inside TRAILER becomes number 3, which
  // removeUnfinishedBackups relies on. Escaping makes a dot in the database's name match only a
  // dot.
  return QRegularExpression('^' + QRegularExpression::escape(database.completeBaseName()) +
                            "-(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_(\\d+))?" + suffix +
                            trailer + '$');
}

}  // namespace

QString backupsFolder(const QString& database) {
  return QFileInfo(database).absoluteDir().filePath(QStringLiteral("backups"));
}

QList<BackupFile> listBackups(const QString& database) {
  const QFileInfo info(database);
  const QRegularExpression pattern = namePattern(info);
  QList<BackupFile> backups;
  const QDir folder(backupsFolder(database));
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
    const QRegularExpressionMatch match = pattern.match(file.fileName());
    if (!match.hasMatch()) continue;
    const QDateTime made = QDateTime::fromString(match.captured(1), kTimeFormat);
    // The pattern checks digits only; a name with month 13 fits it but gives no valid time.
    if (!made.isValid()) continue;
    // nameOf leaves out counter 1, so a missing number is read back as 1.
    const int counter = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    backups.append({file.absoluteFilePath(), made, counter});
  }
  std::sort(backups.begin(), backups.end(), [](const BackupFile& a, const BackupFile& b) {
    // Within one second the higher counter is the later backup. Compared as numbers, 10 comes
    // before 9.
    return a.made != b.made ? a.made > b.made : a.counter > b.counter;
  });
  return backups;
}

QStringList removeUnfinishedBackups(const QString& database) {
  // A backup's unfinished copy, or the journal it left alone when the copy has gone.
  const QRegularExpression pattern = namePattern(
      QFileInfo(database), QRegularExpression::escape(partialCopyPath({})) + "(-journal)?");
  const QDir folder(backupsFolder(database));
  QStringList removed;
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) continue;
    // Cuts off a captured "-journal", so a copy and its journal lead to the same path; without one
    // the captured length is 0 and the name stays whole.
    const QString partial = folder.filePath(name.chopped(match.capturedLength(3)));
    // The first test keeps a path from being handled twice when both the copy and its journal are
    // found.
    if (!removed.contains(partial) && removeUnlessClaimed(partial)) removed << partial;
  }
  return removed;
}

QString backupTo(const QString& database, const QString& password, const QString& target) {
  // The second test catches a link whose target is gone, for which exists() is false.
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
    return QStringLiteral("%1 already exists; it is left unchanged").arg(target);
  const QString partial = partialCopyPath(target);
  removeUnlessClaimed(partial);
  // Made for its owner only: the copy holds the same data as the database.
  const CopyClaim claim(partial);
  if (!claim.isHeld()) return QStringLiteral("cannot create %1").arg(partial);
  const int error = store::copyDatabase(database, partial, password);
  // QFile::rename does not overwrite, so a file that appeared at TARGET during the copying is kept
  // and the attempt fails.
  if (error == store::errNone && QFile::rename(partial, target)) return {};
  QFile::remove(partial);
  QFile::remove(partial + QStringLiteral("-journal"));
  // No store error at this point means the copy was complete and only the rename failed.
  if (error == store::errNone) return QStringLiteral("cannot name the copy %1").arg(target);
  return QStringLiteral("cannot copy %1 to %2: %3")
      .arg(database, target, QString::fromUtf8(store::describe(error)));
}

QString nextBackupPath(const QString& database, const QDateTime& now, QString& failure) {
  const QString folder = backupsFolder(database);
  if (!QDir().mkpath(folder)) {
    failure = QStringLiteral("cannot create the folder %1").arg(folder);
    return {};
  }
  const QFileInfo info(database);
  for (int counter = 1;; ++counter) {
    const QString target = QDir(folder).filePath(nameOf(info, now, counter));
    // An unfinished copy also occupies its name, so a backup still being written is not chosen
    // again; the counter goes up instead.
    if (!QFileInfo::exists(target) && !QFileInfo::exists(partialCopyPath(target))) return target;
  }
}

QString backupIntoFolder(const QString& database, const QString& password, const QDateTime& now,
                         QString& made) {
  QString failure;
  const QString target = nextBackupPath(database, now, failure);
  if (target.isEmpty()) return failure;
  failure = backupTo(database, password, target);
  // MADE is set on success only; after a failure it keeps the caller's value.
  if (failure.isEmpty()) made = target;
  return failure;
}

void pruneBackups(const QString& database) {
  const QList<BackupFile> backups = listBackups(database);
  // The list is newest first, so with 12 backups the indexes 10 and 11, the two oldest, are
  // removed; with 10 or fewer the loop does not run.
  for (qsizetype i = kBackupsKept; i < backups.size(); ++i) QFile::remove(backups.at(i).path);
}

// The gap must exceed 86400 seconds: a backup exactly one day old is not yet due, one a second
// older is.
bool backupDue(const QString& database, const QDateTime& now) {
  const QList<BackupFile> backups = listBackups(database);
  // A newest backup dated ahead of NOW (the clock was put back) must not stop backups either.
  return backups.isEmpty() || qAbs(backups.first().made.secsTo(now)) > 24 * 60 * 60;
}

void atProgramStart(const QString& database, const QString& password) {
  QTextStream err(stderr);
  QStringList removed;
  // Declared in the condition, holder is still in scope in the else branch, which names it in the
  // message.
  if (QString holder; holdWhileRunning(database, holder)) {
    removed = removeUnfinishedCopies(database);
  } else {
    err << "wiKu: running without the lock file " << lockFilePath(database) << ", held by "
        << holder << '\n';
    removed = removeUnfinishedBackups(database);
  }
  if (!removed.isEmpty())
    err << "wiKu: removed unfinished copies left by an interrupted run: "
        << removed.join(QStringLiteral(", ")) << '\n';
  const QDateTime now = QDateTime::currentDateTime();
  // Pruning is skipped as well, so the folder is thinned only after a new backup.
  if (!backupDue(database, now)) return;
  QString made;
  const QString failure = backupIntoFolder(database, password, now, made);
  if (!failure.isEmpty()) {
    err << "wiKu: the automatic backup failed: " << failure << '\n';
    // Returning before the pruning means that a failed backup costs no older one.
    return;
  }
  pruneBackups(database);
}

}  // namespace maintenance
