/*
 * Searches a book for a text and prints one line of four tab-separated columns for each company
 * found. The store supplies a Finder, which is prepared, brought up to date and searched, in that
 * order; for each match it is then asked for the place that matched. The helpers above the command
 * turn column names into words and keep each text on its line.
 */
#include "command.h"
#include "commands.h"
#include "open_database.h"
#include "store/errors.h"
#include "store/finder.h"

namespace dbtool {
namespace {

// The fields by their column, in words, for a line that a script or a person reads.
QString fieldName(const QString& column) {
  // A column that is not in this table is printed under its own name, so a match is never dropped
  // for lack of a word.
  static const QHash<QString, QString> names{{"ref", "name"},         {"ref1", "street"},
                                             {"ref2", "locality"},    {"ref3", "postcode"},
                                             {"ref4", "post office"}, {"ref5", "po box"},
                                             {"ref6", "country"},     {"ref7", "website"},
                                             {"ref8", "tax number"},  {"ref9", "distance"},
                                             {"com", "contact"},      {"ref10", "phone"},
                                             {"ref11", "fax"},        {"ref12", "mobile"},
                                             {"ref13", "email"},      {"ref14", "contact notes"},
                                             {"ref15", "notes"}};
  return names.value(column, column);
}

// One line per match: tabs and line ends inside a text would break it.
QString oneLine(QString text) {
  // Each such character becomes one space, so a "\r\n" leaves two. The text is taken by value, and
  // the caller's own stays as it was.
  for (QChar& c : text)
    if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
  return text;
}

class FindCommand : public Command {
 public:
  FindCommand()
      : Command("find", "Finds the companies that hold every word of TEXT",
                "Looks for every word of TEXT in a company's name, its fields, its contacts\n"
                "and their fields, and its notes; case and accents are ignored, a telephone\n"
                "number matches by its digits, and a part of a word is enough. Prints one line\n"
                "per company, best first: company, contact, field and the line that matched,\n"
                "separated by tabs. Exit code 0 when something was found, 1 when nothing was.\n"
                "TEXT is only looked for, never read as syntax; put -- before a TEXT that\n"
                "begins with '-'. With --server, finds in the server's books.",
                "TEXT", 1, 1) {}

 protected:
  bool worksOnServer() const override { return true; }

  int execute(Invocation& invocation) const override {
    const std::unique_ptr<store::BookStore> books = openBooks(invocation);
    if (!books) return kFailed;
    const std::unique_ptr<store::Finder> index = books->makeFinder();
    // Books that cannot be written are searched with the index they have; a server's index
    // that is missing and that this login may not make cannot be searched at all.
    if (index->prepare() == store::errNotPermitted)
      return invocation.fail(
          QStringLiteral("the server has no find index, and this login may not make it"));
    index->catchUp(-1);
    const QString text = invocation.arguments.first();
    QList<store::FoundCompany> found;
    if (const int error = index->search(text, invocation.book, INT_MAX, found))
      return invocation.fail(QString::fromUtf8(store::describe(error)));
    QTextStream& out = invocation.console.out;
    for (const store::FoundCompany& company : found) {
      // The search may also return companies of other books; they are passed over here.
      if (company.book != invocation.book) continue;
      const store::FoundPlace place = index->place(company, text);
      // There are three tabs on every line, even when a column is empty, so a script can split by
      // position. A match in the column "ref10" shows "phone" as its third column.
      out << oneLine(company.name) << '\t' << oneLine(place.contact) << '\t'
          << fieldName(place.column) << '\t' << oneLine(place.line()) << '\n';
    }
    // Looks at the first match only, which relies on search putting the companies of the chosen
    // book before the others. If that order changed, lines could be printed and the exit code
    // still say that nothing was found.
    const bool any = !found.isEmpty() && found.first().book == invocation.book;
    // kFailed stands for "nothing found" too, without a message; a real failure differs by its
    // text on standard error.
    return any ? kDone : kFailed;
  }
};

}  // namespace

std::shared_ptr<Command> makeFindCommand() {
  return std::make_shared<FindCommand>();
}

}  // namespace dbtool
