#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "command.h"
#include "commands.h"
#include "exclusive_use.h"
#include "maintenance/backups.h"
#include "maintenance/database_check.h"
#include "maintenance/unfinished_copies.h"
#include "passwords.h"
#include "store/database_file.h"
#include "store/errors.h"

namespace dbtool {
namespace {

// Keeps the file about to be replaced in the backups folder: a copy by the engine, or, when
// the engine cannot read it (it is damaged), its bytes as they are.
QString keepReplaced(const QString& database, const QString& password, QString& kept) {
  QString failure;
  kept = maintenance::nextBackupPath(database, QDateTime::currentDateTime(), failure);
  if (kept.isEmpty()) return failure;
  failure = maintenance::backupTo(database, password, kept);
  if (failure.isEmpty() || QFile::copy(database, kept)) return {};
  return failure;
}

// Puts BACKUP's content into DATABASE. A database the engine can open is written through the
// online backup, inside one transaction; one it cannot open is replaced as a file.
QString putBack(const QString& backup, const QString& database, const QString& password) {
  QStringList ignored;
  if (store::checkIntegrity(database, password, ignored) == store::errNone) {
    const int error = store::copyDatabase(backup, database, password);
    return error == store::errNone ? QString() : QString::fromUtf8(store::describe(error));
  }
  const QString incoming = maintenance::incomingRestorePath(database);
  QString failure = maintenance::backupTo(backup, password, incoming);
  if (!failure.isEmpty()) return failure;
  // rename() replaces the file in one step.
  if (std::rename(QFile::encodeName(incoming).constData(),
                  QFile::encodeName(database).constData()) != 0) {
    QFile::remove(incoming);
    return QStringLiteral("cannot replace %1").arg(database);
  }
  return {};
}

class RestoreCommand : public Command {
 public:
  RestoreCommand()
      : Command("restore", "Puts a backup back in place of the database",
                "Puts the backup BACKUP back in place of the database, after checking that it\n"
                "opens with the database's password, passes the integrity check and is a wiKu\n"
                "database. The replaced file is kept in the backups folder. Refused while wiKu\n"
                "or another program holds the database.",
                "BACKUP", 1, 1) {}

 protected:
  int execute(Invocation& invocation) const override {
    const QString backup = invocation.arguments.at(0);
    const QString& database = invocation.database;
    if (!QFileInfo(backup).isFile()) return invocation.fail(backup + " does not exist");
    if (maintenance::isPartialCopy(backup))
      return invocation.fail("refused: " + backup + " is an unfinished copy, not a backup");
    const bool replacing = QFileInfo::exists(database);
    const std::optional<QString> password =
        currentPassword(replacing ? database : backup, invocation);
    if (!password) return kFailed;
    const auto lock = takeExclusiveUse(invocation, *password);
    if (!lock) return kFailed;

    const maintenance::DatabaseCheck check = maintenance::checkDatabase(backup, *password);
    if (!check.sound())
      return invocation.fail("refused: the backup " + backup +
                             " cannot be used: " + check.firstFault());
    QString kept;
    if (replacing) {
      if (const QString failure = keepReplaced(database, *password, kept); !failure.isEmpty())
        return invocation.fail("refused: the current database could not be kept: " + failure);
    }
    if (const QString failure = putBack(backup, database, *password); !failure.isEmpty())
      return invocation.fail("the backup was not restored: " + failure);
    // Only now: the backup being restored may itself be the oldest in the folder.
    maintenance::pruneBackups(database);
    invocation.console.out << "wiku-db: restored " << database << " from " << backup << '\n';
    if (!kept.isEmpty())
      invocation.console.out << "wiku-db: the replaced file is kept as " << kept << '\n';
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeRestoreCommand() {
  return std::make_shared<RestoreCommand>();
}

}  // namespace dbtool
