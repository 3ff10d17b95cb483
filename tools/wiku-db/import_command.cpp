/*
 * Merges a vCard or CSV file into a book in two stages, planning and applying. The book's rows go
 * into an ImportPlanner, parseExchange feeds it the entries of the file, and the finished plan is
 * printed. Only then does applyImport change the books, so a file that cannot be read or parsed
 * ends the run before anything is written.
 */
#include "command.h"
#include "commands.h"
#include "input_file.h"
#include "maintenance/book_import.h"
#include "maintenance/exchange.h"
#include "open_database.h"
#include "store/errors.h"

namespace dbtool {
namespace {

class ImportCommand : public Command {
 public:
  ImportCommand()
      : Command("import", "Merges vCards or CSV into the book",
                "Reads vCards (4.0, 3.0 or 2.1) or CSV (a header row naming the fields) as\n"
                "export writes them or other address books do, UTF-8 or Latin-1. Companies\n"
                "and contacts are matched by name ignoring case: a known one gets the fields\n"
                "the file gives, a new one is added. Prints what it adds, changes and skips.\n"
                "Runs in one transaction: a bad file changes nothing, and the error names its\n"
                "line. --dry-run only prints.",
                "FILE", 1, 1) {}

 protected:
  bool worksOnServer() const override { return true; }

  QList<QCommandLineOption> options() const override {
    return {{"dry-run", "print what would be done, change nothing"}};
  }

  int execute(Invocation& invocation) const override {
    const QString path = invocation.arguments.at(0);
    InputFile file;
    QString failure;
    // Opened before the books, so that a wrong path is reported first.
    if (!file.open(path, failure)) return invocation.fail(failure + "; nothing was imported");

    const std::unique_ptr<store::BookStore> books = openBooks(invocation);
    if (!books) return kFailed;
    const store::Book book(invocation.book);
    store::BookRows rows;
    // This failure is the store's error code and hides the text of the same name above.
    if (const int failure = books->readBookRows(book, rows))
      return invocation.fail(QString::fromUtf8(store::describe(failure)));
    maintenance::ImportPlanner planner(rows);
    // Nothing below reads the rows again, so they are let go of before the file is parsed.
    rows = {};
    maintenance::ImportReport report;
    QString error;
    // The parser hands over one entry at a time and the planner only collects them. What the
    // parser skips is counted in report, not in the plan.
    if (!maintenance::parseExchange(
            file.content(), [&](maintenance::ImportEntry& entry) { planner.add(entry); }, report,
            error))
      return invocation.fail(QStringLiteral("%1: %2; nothing was imported").arg(path, error));
    // Taken once all entries are in. It is a reference, so the planner has to live until
    // applyImport is done.
    const maintenance::ImportPlan& plan = planner.plan();

    QTextStream& out = invocation.console.out;
    // Printed before anything is applied: if applyImport fails, these lines are already out, and
    // the error after them says that nothing was imported.
    for (const QString& line : plan.reportLines()) out << line << '\n';
    for (const QString& line : report.lines()) out << line << '\n';
    out << QStringLiteral("%1 added, %2 changed, %3 unchanged, %4 skipped\n")
               .arg(plan.added)
               .arg(plan.changed)
               .arg(plan.unchanged)
               .arg(report.skipped());
    // A dry run takes the same path up to here, with the books opened and the file parsed in full,
    // so it shows the same lines and errors as a real run before its changes.
    if (invocation.parser.isSet("dry-run")) {
      out << "Dry run: nothing was changed.\n";
      return kDone;
    }
    if (const int failure = maintenance::applyImport(*books, book, plan))
      return invocation.fail("nothing was imported: " +
                             QString::fromUtf8(store::describe(failure)));
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeImportCommand() {
  return std::make_shared<ImportCommand>();
}

}  // namespace dbtool
