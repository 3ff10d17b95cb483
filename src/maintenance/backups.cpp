#include "maintenance/backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>

#include "maintenance/program_lock.h"
#include "store/database_file.h"
#include "store/errors.h"

namespace maintenance {
namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

QString nameOf(const QFileInfo& database, const QDateTime& when, int counter) {
  QString name = database.completeBaseName() + '-' + when.toString(kTimeFormat);
  if (counter > 1) name += QStringLiteral("_%1").arg(counter);
  if (!database.suffix().isEmpty()) name += '.' + database.suffix();
  return name;
}

QRegularExpression namePattern(const QFileInfo& database) {
  QString suffix;
  if (!database.suffix().isEmpty()) suffix = "\\." + QRegularExpression::escape(database.suffix());
  return QRegularExpression('^' + QRegularExpression::escape(database.completeBaseName()) +
                            "-(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_(\\d+))?" + suffix +
                            '$');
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
    if (!made.isValid()) continue;
    const int counter = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    backups.append({file.absoluteFilePath(), made, counter});
  }
  std::sort(backups.begin(), backups.end(), [](const BackupFile& a, const BackupFile& b) {
    return a.made != b.made ? a.made > b.made : a.counter > b.counter;
  });
  return backups;
}

QString backupTo(const QString& database, const QString& password, const QString& target) {
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
    return QStringLiteral("%1 already exists; it is left unchanged").arg(target);
  const QString partial = target + QStringLiteral(".part");
  QFile::remove(partial);
  const int error = store::copyDatabase(database, partial, password);
  if (error != store::errNone) {
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    return QStringLiteral("cannot copy %1 to %2: %3")
        .arg(database, target, QString::fromUtf8(store::describe(error)));
  }
  // The copy holds the same data as the database: only its owner may read it.
  QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
  if (!QFile::rename(partial, target)) {
    QFile::remove(partial);
    return QStringLiteral("cannot name the copy %1").arg(target);
  }
  return {};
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
    if (!QFileInfo::exists(target)) return target;
  }
}

QString backupIntoFolder(const QString& database, const QString& password, const QDateTime& now,
                         QString& made) {
  QString failure;
  const QString target = nextBackupPath(database, now, failure);
  if (target.isEmpty()) return failure;
  failure = backupTo(database, password, target);
  if (failure.isEmpty()) made = target;
  return failure;
}

void pruneBackups(const QString& database) {
  const QList<BackupFile> backups = listBackups(database);
  for (qsizetype i = kBackupsKept; i < backups.size(); ++i) QFile::remove(backups.at(i).path);
}

bool backupDue(const QString& database, const QDateTime& now) {
  const QList<BackupFile> backups = listBackups(database);
  // A newest backup dated ahead of NOW (the clock was put back) must not stop backups either.
  return backups.isEmpty() || qAbs(backups.first().made.secsTo(now)) > 24 * 60 * 60;
}

void atProgramStart(const QString& database, const QString& password) {
  QTextStream err(stderr);
  if (QString holder; !holdWhileRunning(database, holder))
    err << "wiKu: running without the lock file " << lockFilePath(database) << ", held by "
        << holder << '\n';
  const QDateTime now = QDateTime::currentDateTime();
  if (!backupDue(database, now)) return;
  QString made;
  const QString failure = backupIntoFolder(database, password, now, made);
  if (!failure.isEmpty()) {
    err << "wiKu: the automatic backup failed: " << failure << '\n';
    return;
  }
  pruneBackups(database);
}

}  // namespace maintenance
