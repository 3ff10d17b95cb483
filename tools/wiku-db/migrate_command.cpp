/*
 * Copies both books between a database file and a PostgreSQL server, in the direction that --to or
 * --from chooses. execute checks that the options and the FILE argument fit together, then
 * toServer or fromServer opens both ends and passes them to maintenance::copyBooks, source first.
 * The two directions undo a failure differently: toServer makes the tables and copies inside one
 * server transaction, while fromServer deletes the new file and its side files.
 */
#include <QFile>
#include <QFileInfo>

#include "command.h"
#include "commands.h"
#include "maintenance/book_copy.h"
#include "open_database.h"
#include "open_server.h"
#include "store/errors.h"
#include "store/file_book_store.h"
#include "store/schema.h"
#include "store/server_book_store.h"
#include "store/server_connection.h"

namespace dbtool {
namespace {

QString describe(int error) {
  return QString::fromUtf8(store::describe(error));
}

class MigrateCommand : public Command {
 public:
  MigrateCommand()
      : Command("migrate", "Moves the books between the file and a PostgreSQL server",
                "--to URI copies both books of the database file, their contacts, notes and\n"
                "what deletes left, and the settings, into an empty database on a server,\n"
                "making its tables: all in one transaction, so that a failure leaves the\n"
                "server's database as empty as it was. A database that holds the tables\n"
                "already is refused.\n"
                "--from URI FILE copies the server's books into the new database file FILE\n"
                "(encrypted with WIKU_PASSWORD when that is set and not empty): a portable\n"
                "copy of the server. FILE must not exist; a failed copy leaves none.",
                "[FILE]", 0, 1) {}

 protected:
  QList<QCommandLineOption> options() const override {
    return {{"to", "copy the file's books to the server URI", "URI"},
            {"from", "copy the books of the server URI into FILE", "URI"}};
  }

  int execute(Invocation& invocation) const override {
    const bool to = invocation.parser.isSet("to"), from = invocation.parser.isSet("from");
    // Equal flags mean that both options were given or neither, and both cases are refused.
    if (to == from) return usage(invocation, "give either --to URI or --from URI FILE");
    // FILE must be present exactly when --from is: --from with 0 arguments and --to with 1 both
    // stop here, so arguments.at(0) exists by the time fromServer is called.
    if (from != (invocation.arguments.size() == 1))
      return usage(invocation, from ? "--from needs the FILE to make" : "--to takes no FILE");
    return to ? toServer(invocation, invocation.parser.value("to"))
              : fromServer(invocation, invocation.parser.value("from"), invocation.arguments.at(0));
  }

 private:
  static int usage(const Invocation& invocation, const QString& problem) {
    invocation.console.err << "wiku-db migrate: " << problem << "\n"
                           << "Try 'wiku-db migrate --help'.\n";
    return kUsage;
  }

  // The invocation working on the server CONNINFO.
  static Invocation atServer(const Invocation& invocation, const QString& conninfo) {
    // openServer reads its target from the invocation, so the URI is put into a copy; the caller's
    // invocation stays as it was and still names the file.
    Invocation copy = invocation;
    copy.server = conninfo;
    return copy;
  }

  static int toServer(const Invocation& invocation, const QString& conninfo) {
    // The file is opened first, so a failure there ends the command before the server is
    // contacted.
    const std::unique_ptr<store::BookStore> file = openBooks(invocation);
    if (!file) return kFailed;
    store::ServerBookStore server;
    // The tables do not exist yet, so the check for them is turned off; createTables makes them
    // below.
    if (!openServer(atServer(invocation, conninfo), server, false)) return kFailed;
    const QString where = store::describeServer(conninfo);
    // The tables are made in the copy's transaction, so a failed copy leaves none behind.
    const int error = server.inTransaction([&] {
      // An error from createTables is returned before any row is copied; otherwise the result of
      // copyBooks becomes the result of the whole transaction.
      const int made = server.createTables();
      return made != store::errNone ? made : maintenance::copyBooks(*file, server);
    });
    if (error == store::errTableExists)
      return invocation.fail(
          QStringLiteral("%1 holds tables of wiKu's names already; nothing was copied (migrate "
                         "needs an empty database)")
              .arg(where));
    // The server's last message is preferred; when nothing but blanks is in it, the text for the
    // error code stands in.
    if (error != store::errNone)
      return invocation.fail(QStringLiteral("nothing was copied to %1: %2")
                                 .arg(where, server.lastMessage().trimmed().isEmpty()
                                                 ? describe(error)
                                                 : server.lastMessage().trimmed()));
    invocation.console.out << "wiku-db: copied both books and the settings of "
                           << invocation.database << " to " << where << '\n';
    return kDone;
  }

  static int fromServer(const Invocation& invocation, const QString& conninfo,
                        const QString& path) {
    // Has to come before createDatabase: from there on a failure deletes path, so a file found
    // here must not get that far. isSymLink() catches a dangling link, for which exists() is
    // false.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
      return invocation.fail(path + " already exists; it is left unchanged");
    store::ServerBookStore server;
    // Unlike toServer, this keeps openServer's check for the books' tables, since the books are
    // read from this server.
    if (!openServer(atServer(invocation, conninfo), server)) return kFailed;
    const QString where = store::describeServer(conninfo);
    const QString password = invocation.console.password.value_or(QString());
    int error = store::createDatabase(path, password);
    if (error == store::errNone) {
      // Declared before the store that works on it, so that it is destroyed after the store.
      store::Database database;
      store::FileBookStore file(database);
      error = store::defaultWorkspace().OpenDatabase(path, false, false,
                                                     store::connectString(password), database);
      if (error == store::errNone) {
        // prepare answers with text, empty for success; any text becomes errStatement, so that the
        // one check after the copy covers this failure too.
        if (const QString unready = file.prepare(); !unready.isEmpty()) error = store::errStatement;
      }
      if (error == store::errNone) error = maintenance::copyBooks(server, file);
      // Runs whether or not the copy worked, ahead of the block below that may delete the file.
      file.close();
    }
    if (error != store::errNone) {
      // Nothing half written: the new file goes, with what its engine left beside it.
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + suffix);
      return invocation.fail(
          QStringLiteral("cannot copy %1 into %2: %3").arg(where, path, describe(error)));
    }
    invocation.console.out << "wiku-db: copied both books and the settings of " << where << " into "
                           << path << (password.isEmpty() ? " (not encrypted)" : " (encrypted)")
                           << '\n';
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeMigrateCommand() {
  return std::make_shared<MigrateCommand>();
}

}  // namespace dbtool
