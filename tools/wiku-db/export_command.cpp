/*
 * Writes a book as vCards or CSV, to a file or to standard output. The format is settled first,
 * then the books are opened, and maintenance::exportBook writes to whichever device it is given
 * while it fills the warnings and counts. The two targets differ in where the summary goes and in
 * what a failure leaves behind.
 */
#include <QSaveFile>

#include "command.h"
#include "commands.h"
#include "maintenance/exchange.h"
#include "open_database.h"
#include "store/errors.h"

namespace dbtool {
namespace {

class ExportCommand : public Command {
 public:
  ExportCommand()
      : Command("export", "Writes the book as vCards or CSV",
                "Writes one vCard (4.0, or 3.0 with --format vcard3) per contact with its\n"
                "company in ORG, and one per company without contacts; or CSV (UTF-8, a header\n"
                "row naming the fields, one row per contact). Into FILE, or else to standard\n"
                "output.",
                "[FILE]", 0, 1) {}

 protected:
  bool worksOnServer() const override { return true; }

  QList<QCommandLineOption> options() const override {
    return {{"format", "vcard (the default), vcard3 or csv", "FORMAT", "vcard"}};
  }

  int execute(Invocation& invocation) const override {
    const QString formatName = invocation.parser.value("format");
    // Stands for "vcard", which is also the option's default; the other names replace it, and an
    // unknown one ends the run before the books are opened.
    maintenance::ExchangeFormat format = maintenance::ExchangeFormat::VCard4;
    if (formatName == QLatin1String("vcard3"))
      format = maintenance::ExchangeFormat::VCard3;
    else if (formatName == QLatin1String("csv"))
      format = maintenance::ExchangeFormat::Csv;
    else if (formatName != QLatin1String("vcard")) {
      invocation.console.err << "wiku-db export: --format takes vcard, vcard3 or csv\n";
      return kUsage;
    }
    const std::unique_ptr<store::BookStore> books = openBooks(invocation);
    if (!books) return kFailed;
    const store::Book book(invocation.book);
    QStringList warnings;
    maintenance::ExportCounts counts;
    // Reads the counts by reference at the time of the call, so it has a meaning only after
    // exportBook has filled them.
    const auto summary = [&] {
      return QStringLiteral("exported %1 companies and %2 contacts of the %3 book")
          .arg(counts.companies)
          .arg(counts.contacts)
          .arg(bookName(invocation));
    };
    const auto warn = [&] {
      for (const QString& warning : warnings)
        invocation.console.err << "wiku-db: " << warning << '\n';
    };
    if (invocation.arguments.isEmpty()) {
      // Straight to standard output as it is written.
      QTextStream& console = invocation.console.out;
      // exportBook writes to the device beneath this stream; text still waiting in the stream's
      // buffer would otherwise come out after the exported data.
      console.flush();
      if (const int error =
              maintenance::exportBook(*books, book, format, *console.device(), warnings, counts))
        return invocation.fail(QString::fromUtf8(store::describe(error)));
      warn();
      // Goes to standard error because standard output carries the export, and a line of text in
      // it would spoil the vCards or CSV.
      invocation.console.err << "wiku-db: " << summary() << '\n';
      return kDone;
    }
    // Written whole or not at all: an existing file is replaced only by a complete one.
    const QString path = invocation.arguments.at(0);
    // QSaveFile writes to a temporary file until commit. Each return before that drops the
    // temporary file and leaves an existing FILE as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
      return invocation.fail(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    if (const int error = maintenance::exportBook(*books, book, format, out, warnings, counts))
      return invocation.fail(QString::fromUtf8(store::describe(error)));
    warn();
    // Also fails when an earlier write did, for example on a full disk, so this one test covers
    // the writing as well.
    if (!out.commit())
      return invocation.fail(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    invocation.console.out << "wiku-db: " << summary() << " to " << path << '\n';
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeExportCommand() {
  return std::make_shared<ExportCommand>();
}

}  // namespace dbtool
