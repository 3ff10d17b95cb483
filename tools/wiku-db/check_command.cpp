/*
 * Checks a database file or a server's books and turns the findings into a printed report and an
 * exit code. For a file, an interrupted write is rolled back first, then the password is obtained,
 * and then integrity, tables and columns are examined in one call whose result is printed part by
 * part. For a server, opening the books stands in for the structural check, and reading all their
 * rows and the settings does the rest.
 */
#include "command.h"
#include "commands.h"
#include "maintenance/database_check.h"
#include "open_database.h"
#include "passwords.h"
#include "store/database_file.h"
#include "store/errors.h"
#include "store/server_connection.h"

namespace dbtool {
namespace {

class CheckCommand : public Command {
 public:
  CheckCommand()
      : Command("check", "Checks the database's integrity, tables and columns",
                "Runs the engine's integrity check, then compares the tables and columns\n"
                "with those of a wiKu database. A write that a stopped program left half done\n"
                "is rolled back first, as the next program to write would. Exits 0 for a sound\n"
                "file, 1 for a damaged or unopenable one. With --server, checks that the\n"
                "server's database has both books' tables and columns and that every row reads.",
                {}, 0, 0) {}

 protected:
  // Lets the command accept --server; backup, which has no such override, is refused with it.
  bool worksOnServer() const override { return true; }

  int execute(Invocation& invocation) const override {
    if (!invocation.server.isEmpty()) return checkServer(invocation);
    if (!invocation.databaseExists()) return kFailed;
    // The book as the next writer finds it, not the leftover of a write that was stopped.
    bool rolledBack = false;
    // Has to precede checkDatabase, which would otherwise examine the half-written state. A
    // failure here ends the command before any password is asked for.
    if (const int error = store::rollBackInterruptedWrite(invocation.database, rolledBack))
      return invocation.fail("cannot roll back the write that was interrupted in " +
                             invocation.database + ": " +
                             QString::fromUtf8(store::describe(error)));
    const std::optional<QString> password = currentPassword(invocation.database, invocation);
    if (!password) return kFailed;
    const maintenance::DatabaseCheck check =
        maintenance::checkDatabase(invocation.database, *password);
    QTextStream& out = invocation.console.out;
    out << "Checking " << invocation.database << '\n';
    // Printed before the open error is looked at, so the user learns of the changed file even when
    // it then cannot be opened.
    if (rolledBack)
      out << "  an interrupted write was rolled back: the book holds what was last saved\n";
    // A database that did not open has no findings to list, so the command stops before empty
    // lists could be printed as "ok".
    if (check.openError != 0)
      return invocation.fail("cannot open " + invocation.database + ": " + check.firstFault());
    if (check.integrity.isEmpty()) {
      out << "  integrity: ok\n";
    } else {
      out << "  integrity: " << check.integrity.size() << " problem(s)\n";
      for (const QString& line : check.integrity) out << "    " << line << '\n';
    }
    if (check.schema.isEmpty()) {
      out << "  tables and columns: ok\n";
    } else {
      out << "  tables and columns: " << check.schema.size() << " problem(s)\n";
      for (const QString& line : check.schema) out << "    " << line << '\n';
    }
    for (const QString& line : check.notes) out << "  note: " << line << '\n';
    if (check.sound()) {
      out << "The database is sound.\n";
      return kDone;
    }
    // The full lists are already printed above; the error line repeats just the first fault.
    return invocation.fail(invocation.database + " is damaged: " + check.firstFault());
  }

 private:
  // The server keeps its own pages sound; what is checked here is that both books have their
  // tables and columns and that every row reads.
  static int checkServer(const Invocation& invocation) {
    const QString where = store::describeServer(invocation.server);
    QTextStream& out = invocation.console.out;
    out << "Checking " << where << '\n';
    // A null result ends the check here, so the line about tables and columns below is reached
    // only when the books have opened.
    const std::unique_ptr<store::BookStore> books = openBooks(invocation);
    if (!books) return kFailed;
    out << "  tables and columns: ok\n";
    // Problems are gathered instead of returned at once, so an unreadable clientes book does not
    // keep fornecedores and the settings from being tried.
    QStringList problems;
    for (const char* prefix : {"clientes", "fornecedores"}) {
      // The rows are fetched only to see whether reading them succeeds; their contents are dropped
      // at the end of each pass.
      store::BookRows rows;
      if (const int error = books->readBookRows(store::Book(prefix), rows))
        problems << QStringLiteral("the %1 rows cannot be read: %2")
                        .arg(prefix, QString::fromUtf8(store::describe(error)));
    }
    store::PersonalSettings settings;
    if (const int error = books->readSettings(settings))
      problems << "the settings cannot be read: " + QString::fromUtf8(store::describe(error));
    for (const QString& problem : problems) out << "  " << problem << '\n';
    if (!problems.isEmpty())
      return invocation.fail(where + " cannot be used: " + problems.constFirst());
    out << "The books are sound.\n";
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeCheckCommand() {
  return std::make_shared<CheckCommand>();
}

}  // namespace dbtool
