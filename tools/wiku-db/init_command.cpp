/*
 * Creates empty books in one of two places: a new database file at PATH, or tables in the database
 * that --server names. execute picks the branch from the invocation and hands the server case to
 * initServer; each branch ends in one message and an exit code. The file branch refuses an
 * occupied path before it creates anything, and the server branch turns errTableExists from
 * createTables into a refusal of its own.
 */
#include <QFileInfo>

#include "command.h"
#include "commands.h"
#include "open_server.h"
#include "store/errors.h"
#include "store/schema.h"
#include "store/server_book_store.h"
#include "store/server_connection.h"

namespace dbtool {
namespace {

class InitCommand : public Command {
 public:
  InitCommand()
      : Command("init", "Creates a fresh wiKu database",
                "PATH must not exist. The file is encrypted with WIKU_PASSWORD when that is\n"
                "set and not empty. With --server, the books' tables are made in an empty\n"
                "database of a PostgreSQL server instead (one that holds tables of these\n"
                "names is left unchanged), and no PATH is given.",
                "[PATH]", 0, 1) {}

 protected:
  bool worksOnServer() const override { return true; }

  int execute(Invocation& invocation) const override {
    if (!invocation.server.isEmpty()) {
      // The bounds 0 and 1 given to the constructor cannot say that PATH belongs to the file form
      // only, so the two mismatches, a PATH with --server and no PATH without it, are caught in
      // execute.
      if (!invocation.arguments.isEmpty())
        return invocation.fail("--server makes the tables on the server: give no PATH");
      return initServer(invocation);
    }
    if (invocation.arguments.isEmpty()) {
      invocation.console.err << "wiku-db init: give the PATH to create, or --server URI\n"
                             << "Try 'wiku-db init --help'.\n";
      return kUsage;
    }
    const QString path = invocation.arguments.at(0);
    // exists() follows a symbolic link and is false for a dangling one, so isSymLink() is asked as
    // well; without it a link to a missing target would pass as a free path.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
      return invocation.fail(path + " already exists; it is left unchanged");
    // An unset password becomes an empty one, and both give a file reported as not encrypted.
    const QString password = invocation.console.password.value_or(QString());
    const int error = store::createDatabase(path, password);
    if (error != store::errNone) {
      return invocation.fail(QStringLiteral("cannot create %1: %2")
                                 .arg(path, QString::fromUtf8(store::describe(error))));
    }
    invocation.console.out << "wiku-db: created " << path
                           << (password.isEmpty() ? " (not encrypted)" : " (encrypted)") << '\n';
    return kDone;
  }

 private:
  static int initServer(Invocation& invocation) {
    store::ServerBookStore books;
    // The false skips openServer's check for the books' tables, which are only made below.
    if (!openServer(invocation, books, false)) return kFailed;
    const QString server = store::describeServer(invocation.server);
    const int error = books.createTables();
    if (error == store::errTableExists)
      return invocation.fail(server +
                             " already holds tables of wiKu's names; it is left unchanged");
    if (error != store::errNone) {
      return invocation.fail(
          QStringLiteral("cannot make the tables on %1: %2").arg(server, books.lastMessage()));
    }
    invocation.console.out << "wiku-db: made the books' tables on " << server << '\n';
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeInitCommand() {
  return std::make_shared<InitCommand>();
}

}  // namespace dbtool
