/*
 * Deletes for good the rows that deleted companies and contacts left in one book. execute takes
 * exclusive use of a database file (a server gets no such lock), finds the leftovers and prints
 * their counts. It then needs consent, from --yes or from the prompt, before it passes the same
 * set it found to purgeLeftovers. With no rows to remove it succeeds without asking.
 */
#include "command.h"
#include "commands.h"
#include "exclusive_use.h"
#include "open_database.h"
#include "passwords.h"
#include "store/errors.h"

namespace dbtool {
namespace {

class PurgeCommand : public Command {
 public:
  PurgeCommand()
      : Command("purge", "Removes deleted companies and contacts for good",
                "Removes the rows that deleted companies and contacts leave behind, after\n"
                "saying how many. Asks for confirmation on a terminal; without one it needs\n"
                "--yes. Refused while wiKu or another program holds a database file; on a server\n"
                "it is one transaction beside the others' work.",
                {}, 0, 0) {}

 protected:
  bool worksOnServer() const override { return true; }

  QList<QCommandLineOption> options() const override { return {{"yes", "remove without asking"}}; }

  int execute(Invocation& invocation) const override {
    // A file is purged alone; on a server, the purge is one transaction among the others'.
    std::unique_ptr<maintenance::ProgramLock> lock;
    if (invocation.server.isEmpty()) {
      if (!invocation.databaseExists()) return kFailed;
      const std::optional<QString> password = currentPassword(invocation.database, invocation);
      if (!password) return kFailed;
      // lock is declared outside this block so that it lasts until execute returns, through the
      // search, the wait for an answer and the purge.
      lock = takeExclusiveUse(invocation, *password);
      if (!lock) return kFailed;
    }
    store::Leftovers found;
    const std::unique_ptr<store::BookStore> books = openLeftovers(invocation, found);
    if (!books) return kFailed;
    const store::Book book(invocation.book);
    // Rows are summed over four lists, so the total need not equal companies plus contacts: lists
    // of 1, 2, 3 and 1 entries make 7 rows.
    const qsizetype count =
        found.refData.size() + found.refCom.size() + found.refComData.size() + found.refMemo.size();
    QTextStream& out = invocation.console.out;
    out << "The " << bookName(invocation) << " book holds " << found.companies.size()
        << " deleted company(ies) and " << found.contacts.size() << " deleted contact(s): " << count
        << " row(s).\n";
    // The question may reach the terminal by another way than out, so the counts are flushed
    // first; otherwise they could appear after the question they explain.
    out.flush();
    if (count == 0) return kDone;
    if (!invocation.parser.isSet("yes")) {
      // There are three outcomes: nullopt when there is no confirm function or it got no answer,
      // false for a no, and true to go on. The first two leave before purgeLeftovers is called.
      const std::optional<bool> answer = invocation.console.confirm
                                             ? invocation.console.confirm("Remove them for good?")
                                             : std::nullopt;
      if (!answer) return invocation.fail("refused: not on a terminal; give --yes to remove them");
      if (!*answer) return invocation.fail("nothing was removed");
    }
    if (const int error = books->purgeLeftovers(book, found))
      return invocation.fail("nothing was removed: " + QString::fromUtf8(store::describe(error)));
    out << "wiku-db: removed " << count << " row(s)\n";
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makePurgeCommand() {
  return std::make_shared<PurgeCommand>();
}

}  // namespace dbtool
