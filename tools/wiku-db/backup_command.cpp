/*
 * Copies a database file either to a path the user names or into the backup folder beside it. Both
 * ways first need the file to exist and its password to be known, and both report failure as a
 * text that is empty on success. Only the folder is thinned out afterwards.
 */
#include <QDateTime>

#include "command.h"
#include "commands.h"
#include "exclusive_use.h"
#include "maintenance/backups.h"
#include "passwords.h"

namespace dbtool {
namespace {

class BackupCommand : public Command {
 public:
  BackupCommand()
      : Command("backup", "Makes a backup of the database",
                "Copies the database, consistent even while wiKu uses it, into FILE (which\n"
                "must not exist), or else into the folder backups beside the database under\n"
                "the date and time, keeping the newest 10 there. An encrypted database gives\n"
                "a copy encrypted with the same password.",
                "[FILE]", 0, 1) {}

 protected:
  int execute(Invocation& invocation) const override {
    if (!invocation.databaseExists()) return kFailed;
    const std::optional<QString> password = currentPassword(invocation.database, invocation);
    if (!password) return kFailed;
    // Comes before the new backup is begun, so it can only meet what earlier runs left.
    reportRemovedCopies(invocation, maintenance::removeUnfinishedBackups(invocation.database));
    QString made;
    QString failure;
    if (invocation.arguments.isEmpty()) {
      failure = maintenance::backupIntoFolder(invocation.database, *password,
                                              QDateTime::currentDateTime(), made);
      // Old backups are pruned only once the new one is made, so a failed run costs none of them.
      if (failure.isEmpty()) maintenance::pruneBackups(invocation.database);
    } else {
      made = invocation.arguments.at(0);
      failure = maintenance::backupTo(invocation.database, *password, made);
    }
    if (!failure.isEmpty()) return invocation.fail("no backup made: " + failure);
    invocation.console.out << "wiku-db: backup written to " << made << '\n';
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeBackupCommand() {
  return std::make_shared<BackupCommand>();
}

}  // namespace dbtool
