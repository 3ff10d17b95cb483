/*
 * Reports the companies and contacts of a book that look alike. It reads the listed companies from
 * the store, leaves the comparing to maintenance::findDuplicates, and prints each group under the
 * reason its members share.
 */
#include "command.h"
#include "commands.h"
#include "maintenance/duplicates.h"
#include "open_database.h"
#include "store/errors.h"

namespace dbtool {
namespace {

class DuplicatesCommand : public Command {
 public:
  DuplicatesCommand()
      : Command("duplicates", "Lists companies and contacts that look like duplicates",
                "Companies that share a tax number, or whose names are equal once case,\n"
                "accents, punctuation and spaces are set aside; contacts that share an e-mail\n"
                "address. Only reports; changes nothing.",
                {}, 0, 0) {}

 protected:
  bool worksOnServer() const override { return true; }

  int execute(Invocation& invocation) const override {
    const std::unique_ptr<store::BookStore> books = openBooks(invocation);
    if (!books) return kFailed;
    QList<store::CompanyRecord> companies;
    // A result other than zero is the store's error code, and the run stops there with its
    // description.
    if (const int error = books->listedCompanies(store::Book(invocation.book), companies))
      return invocation.fail(QString::fromUtf8(store::describe(error)));
    const QList<maintenance::DuplicateGroup> groups = maintenance::findDuplicates(companies);
    QTextStream& out = invocation.console.out;
    for (const maintenance::DuplicateGroup& group : groups) {
      out << "Same " << group.reason << ":\n";
      for (const QString& member : group.members) out << "  " << member << '\n';
    }
    // The total comes last and is printed for zero groups as well. Finding duplicates is no
    // failure: the exit code is kDone either way, so a script has to read this line to know.
    out << groups.size() << " group(s) of possible duplicates in the " << bookName(invocation)
        << " book\n";
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeDuplicatesCommand() {
  return std::make_shared<DuplicatesCommand>();
}

}  // namespace dbtool
