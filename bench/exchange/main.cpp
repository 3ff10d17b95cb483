// Export and import of a generated customer book (N companies with three contacts each)
// through wiku-db's library, beside the raw engine reading or inserting the same rows.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

#include "generate.h"
#include "maintenance/book_import.h"
#include "maintenance/exchange.h"
#include "raw_rows.h"
#include "store/book.h"
#include "store/book_rows.h"
#include "store/dao.h"
#include "store/errors.h"
#include "store/file_book_store.h"
#include "store/schema.h"

namespace {

QTextStream out(stdout);

// Processor time of this process, in ms: the machine's other load does not count, so the
// library and the raw engine are compared on the work each does.
class CpuTimer {
 public:
  CpuTimer() { restart(); }
  void restart() { m_start = std::clock(); }
  qint64 elapsed() const { return qint64(std::clock() - m_start) * 1000 / CLOCKS_PER_SEC; }

 private:
  std::clock_t m_start = 0;
};

int open(const QString& path, store::Database& db) {
  return store::defaultWorkspace().OpenDatabase(path, false, false, store::connectString({}), db);
}

// Reads the book and writes the file into OUT, as 'wiku-db export' does.
bool exportBook(const QString& path, maintenance::ExchangeFormat format, QIODevice& out) {
  store::Database db;
  store::FileBookStore books(db);
  QStringList warnings;
  maintenance::ExportCounts counts;
  return open(path, db) == store::errNone &&
         maintenance::exportBook(books, store::Book("clientes"), format, out, warnings, counts) ==
             store::errNone;
}

// The whole file, for importing it and comparing.
QByteArray exportedFile(const QString& path, maintenance::ExchangeFormat format) {
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  return exportBook(path, format, file) ? file.data() : QByteArray();
}

// Parses the file and merges it into the fresh database PATH, as 'wiku-db import' does.
bool importBook(const QByteArray& file, const QString& path) {
  maintenance::ImportReport report;
  QString error;
  store::Database db;
  store::FileBookStore books(db);
  store::BookRows rows;
  const store::Book book("clientes");
  if (open(path, db) != store::errNone || books.readBookRows(book, rows) != store::errNone)
    return false;
  maintenance::ImportPlanner planner(rows);
  return maintenance::parseExchange(
             file, [&](maintenance::ImportEntry& entry) { planner.add(entry); }, report, error) &&
         maintenance::applyImport(books, book, planner.plan()) == store::errNone;
}

void line(const QString& what, qint64 wiku, qint64 raw) {
  out << QStringLiteral("%1 %2 ms   raw %3 ms   ratio %4\n")
             .arg(what, -22)
             .arg(wiku, 7)
             .arg(raw, 7)
             .arg(raw > 0 ? double(wiku) / double(raw) : 0.0, 0, 'f', 2);
  out.flush();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? QString(argv[1]).toInt() : 100000;
  QTemporaryDir folder;
  const QString book = folder.filePath("book.mdb");
  CpuTimer timer;
  if (const QString failure = bench::generateBook(book, count); !failure.isEmpty()) {
    out << "cannot generate: " << failure << '\n';
    return 1;
  }
  out << count << " companies, " << 3 * count << " contacts generated in " << timer.elapsed()
      << " ms (processor time)\n";

  timer.restart();
  const qint64 rawRows = bench::rawReadBook(book);
  const qint64 rawRead = timer.elapsed();
  out << "raw read: " << rawRows << " rows\n";
  {
    // The export's reading alone: the listed companies, their data and contacts.
    timer.restart();
    store::Database db;
    open(book, db);
    store::FileBookStore books(db);
    qsizetype companies = 0;
    books.forEachListedCompany(store::Book("clientes"),
                               [&](const store::CompanyTexts&) { return ++companies; });
    line(QStringLiteral("read %1 companies").arg(companies), timer.elapsed(), rawRead);
  }

  int run = 0;
  for (const auto& [name, format] : {std::pair{"vCard 4.0", maintenance::ExchangeFormat::VCard4},
                                     std::pair{"CSV", maintenance::ExchangeFormat::Csv}}) {
    // Timed into the null device: the disk's own speed is not the program's.
    QFile nowhere(QProcess::nullDevice());
    nowhere.open(QIODevice::WriteOnly);
    timer.restart();
    exportBook(book, format, nowhere);
    const qint64 exported = timer.elapsed();
    const QByteArray file = exportedFile(book, format);
    line(QStringLiteral("export %1 (%2 MB)").arg(name).arg(file.size() >> 20), exported, rawRead);

    const QString empty = folder.filePath(QStringLiteral("empty%1.mdb").arg(run));
    const QString rawTarget = folder.filePath(QStringLiteral("raw%1.mdb").arg(run++));
    store::createDatabase(empty, {});
    store::createDatabase(rawTarget, {});
    timer.restart();
    const qint64 inserted = bench::rawInsertBook(book, rawTarget);
    const qint64 rawInsert = timer.elapsed();
    timer.restart();
    const bool imported = importBook(file, empty);
    const qint64 wikuImport = timer.elapsed();
    if (!imported || inserted < 0) {
      out << "import failed\n";
      return 1;
    }
    line(QStringLiteral("import %1").arg(name), wikuImport, rawInsert);
    if (exportedFile(empty, format) != file) {
      out << "the imported book does not export as the file it came from\n";
      return 1;
    }
  }
  return 0;
}
