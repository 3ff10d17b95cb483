/*
 * Changes the key of a database file. execute gets the current password, takes exclusive use of
 * the file with it, gets the new password and calls store::changeKey, stopping at the first step
 * that fails. An empty password stands for a plain file on either side, so the same call encrypts
 * a file, changes its password or removes it.
 */
#include "command.h"
#include "commands.h"
#include "exclusive_use.h"
#include "passwords.h"
#include "store/database_file.h"
#include "store/errors.h"

namespace dbtool {
namespace {

class PasswordCommand : public Command {
 public:
  PasswordCommand()
      : Command("password", "Sets, changes or removes the database's password",
                "Encrypts a plain database, changes its password or removes it. The current\n"
                "password comes from WIKU_PASSWORD, the new one from WIKU_NEW_PASSWORD (empty:\n"
                "no password), or else both are asked on the terminal, the new one twice.\n"
                "Refused while wiKu or another program holds the database.",
                {}, 0, 0) {}

 protected:
  int execute(Invocation& invocation) const override {
    const QString& database = invocation.database;
    if (!invocation.databaseExists()) return kFailed;
    const std::optional<QString> current = currentPassword(database, invocation);
    if (!current) return kFailed;
    // Kept in a local until execute returns, so exclusive use covers the wait for the new password
    // as well as the change itself.
    const auto lock = takeExclusiveUse(invocation, *current);
    if (!lock) return kFailed;
    const std::optional<QString> next = newPassword(invocation);
    if (!next) return kFailed;
    const int error = store::changeKey(database, *current, *next);
    if (error != store::errNone) {
      return invocation.fail(QStringLiteral("the password was not changed: %1")
                                 .arg(QString::fromUtf8(store::describe(error))));
    }
    QTextStream& out = invocation.console.out;
    // An empty new password has two outcomes, told apart by the current one: a key was removed, or
    // a plain file stayed plain.
    if (next->isEmpty())
      out << "wiku-db: " << database << " is not encrypted"
          << (current->isEmpty() ? " (it was not before either)\n" : " any more\n");
    else
      out << "wiku-db: " << database << " is encrypted with the new password\n";
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makePasswordCommand() {
  return std::make_shared<PasswordCommand>();
}

}  // namespace dbtool
