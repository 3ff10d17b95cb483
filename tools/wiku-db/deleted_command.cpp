/*
 * Shows what was deleted from a book and brings a single company or contact back. Both commands
 * begin with openLeftovers, which opens the books and fills a Leftovers with the deleted entries.
 * The listing only prints that; undelete hands it back to the store together with the wanted
 * names, and the store's error code decides which message the person gets.
 */
#include "command.h"
#include "commands.h"
#include "open_database.h"
#include "store/errors.h"

namespace dbtool {
namespace {

class DeletedCommand : public Command {
 public:
  DeletedCommand()
      : Command("deleted", "Lists deleted companies and contacts that can come back",
                "The delete commands remove only a company's or contact's list row; its data,\n"
                "contacts and notes stay. This lists them; 'undelete' brings one back and\n"
                "'purge' removes them for good.",
                {}, 0, 0) {}

 protected:
  bool worksOnServer() const override { return true; }

  int execute(Invocation& invocation) const override {
    store::Leftovers found;
    // Only tested, not kept: the listing below reads from found alone, so the opened books are let
    // go of at once.
    if (!openLeftovers(invocation, found)) return kFailed;
    QTextStream& out = invocation.console.out;
    out << "Deleted in the " << bookName(invocation) << " book: " << found.companies.size()
        << " company(ies), " << found.contacts.size() << " contact(s)\n";
    for (const store::CompanyRecord& company : found.companies) {
      out << "company  " << company.name;
      // This number comes from the deleted company's own record, not from found.contacts, which is
      // listed separately below.
      if (!company.contacts.isEmpty()) out << "  (" << company.contacts.size() << " contact(s))";
      out << '\n';
    }
    // Gives the two names that undelete needs: "contact  Silva / Ana" comes back with "undelete
    // Silva --contact Ana".
    for (const store::DeletedContact& deleted : found.contacts)
      out << "contact  " << deleted.company << " / " << deleted.contact.name << '\n';
    return kDone;
  }
};

class UndeleteCommand : public Command {
 public:
  UndeleteCommand()
      : Command("undelete", "Brings back a deleted company or contact",
                "Brings back the deleted company NAME with its data, contacts and notes, or\n"
                "with --contact the deleted contact CONTACT of the company NAME. Names match\n"
                "ignoring case; 'deleted' lists what can come back.",
                "NAME", 1, 1) {}

 protected:
  bool worksOnServer() const override { return true; }

  QList<QCommandLineOption> options() const override {
    return {{"contact", "the contact to bring back", "CONTACT"}};
  }

  int execute(Invocation& invocation) const override {
    store::Leftovers found;
    // Kept this time, because the undelete calls below go through the same store that found was
    // read from.
    const std::unique_ptr<store::BookStore> books = openLeftovers(invocation, found);
    if (!books) return kFailed;
    const store::Book book(invocation.book);
    const QString name = invocation.arguments.at(0);
    // Filled in by the store and printed on success. Names match ignoring case, so it may differ
    // from what was typed.
    QString restored;
    int error = store::errNone;
    // In both branches NAME is the company. errNoCurrentRecord means that nothing deleted matched
    // and returns at once with a message of its own; errNone reports the name that is back; any
    // other error falls through to the common message after the branches.
    if (invocation.parser.isSet("contact")) {
      const QString contact = invocation.parser.value("contact");
      error = books->undeleteContact(book, found, name, contact, restored);
      if (error == store::errNoCurrentRecord)
        return invocation.fail(QStringLiteral("the company %1 of the %2 book has no deleted "
                                              "contact %3 (a deleted company comes back first)")
                                   .arg(name, bookName(invocation), contact));
      if (error == store::errNone)
        invocation.console.out << "wiku-db: contact " << name << " / " << restored << " is back\n";
    } else {
      error = books->undeleteCompany(book, found, name, restored);
      if (error == store::errNoCurrentRecord)
        return invocation.fail(QStringLiteral("the %1 book has no deleted company %2")
                                   .arg(bookName(invocation), name));
      if (error == store::errNone)
        invocation.console.out << "wiku-db: company " << restored << " is back\n";
    }
    // Reached after success too, so the test is needed before failing.
    if (error != store::errNone)
      return invocation.fail("nothing was changed: " + QString::fromUtf8(store::describe(error)));
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeDeletedCommand() {
  return std::make_shared<DeletedCommand>();
}
std::shared_ptr<Command> makeUndeleteCommand() {
  return std::make_shared<UndeleteCommand>();
}

}  // namespace dbtool
