// wiku-bench-office: the book interface under an office's load. On the file (the default) or,
// with --server URI, on an empty PostgreSQL database given the generated book first.
//   soak [SECONDS]   20 clients editing, adding and deleting on 10,000 companies (default
//                    120 s), then every write accounted for
//   write-back       the median of single field edits stored through the interface
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "generate.h"
#include "server_books.h"
#include "soak.h"
#include "store/errors.h"
#include "store/server_book_store.h"

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

// Returns a function that opens a new connection at each call, or gives null when that fails. The
// path is captured by value, so the function can outlive the argument.
bench::Connect fileConnection(const QString& path) {
  return [path]() -> std::unique_ptr<store::BookStore> {
    auto books = std::make_unique<bench::OpenedFile>(path);
    if (!books->isOpen()) return nullptr;
    return books;
  };
}

bench::Connect serverConnection(const QString& conninfo) {
  // The return type is spelled out because the two returns, a null pointer and a pointer to the
  // derived class, have no common type to deduce.
  return [conninfo]() -> std::unique_ptr<store::BookStore> {
    auto books = std::make_unique<store::ServerBookStore>();
    if (books->open(conninfo) != store::errNone) return nullptr;
    return books;
  };
}

// Takes a copy, so sorting leaves the caller's list alone. An even count gives the upper of the
// two middle values: index 2 of 4. An empty list gives 0.
double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values.isEmpty() ? 0 : values[values.size() / 2];
}

int soak(const bench::Connect& connect, int seconds) {
  bench::SoakPlan plan;
  plan.seconds = seconds;
  QElapsedTimer timer;
  timer.start();
  const QList<bench::ClientLog> logs = bench::runClients(plan, connect);
  // Rates are worked out from the time that really passed, which may differ from the seconds
  // planned.
  const double elapsed = timer.nsecsElapsed() / 1e9;
  bench::ClientLog total;
  // Edits, adds and deletes are joined into single lists, of which only the sizes are printed; the
  // check below uses the separate logs of the clients.
  for (const bench::ClientLog& log : logs) {
    total.calls += log.calls;
    total.edits += log.edits;
    total.added += log.added;
    total.deleted += log.deleted;
    total.conflicts += log.conflicts;
    total.gone += log.gone;
    total.refused += log.refused;
    total.taken += log.taken;
    total.failedReads += log.failedReads;
  }
  const auto rate = [&](qsizetype count) {
    // With 300 writes in 120 seconds this gives "300 (2.5/s)".
    return QStringLiteral("%1 (%2/s)").arg(count).arg(double(count) / elapsed, 0, 'f', 1);
  };
  out << QStringLiteral("%1 clients, %2 s, %3 companies\n")
             .arg(plan.clients)
             .arg(elapsed, 0, 'f', 1)
             .arg(plan.companies);
  out << "writes asked      " << rate(total.calls) << '\n'
      << "edits stored      " << rate(total.edits.size()) << '\n'
      << "adds stored       " << rate(total.added.size()) << '\n'
      << "deletes done      " << rate(total.deleted.size()) << '\n'
      << "edit conflicts    " << rate(total.conflicts) << " (told to the client)\n"
      << "edits of deleted  " << rate(total.gone) << " (told to the client)\n"
      << "refused           " << rate(total.refused) << " (told to the client)\n"
      << "names taken       " << total.taken << '\n'
      << "failed reads      " << total.failedReads << '\n';
  // Shows the figures before the check begins, as standard output is buffered.
  out.flush();
  // The check reads through a new connection, opened after runClients has returned. If it cannot
  // be opened, that counts as a fault and the run does not pass.
  const std::unique_ptr<store::BookStore> books = connect();
  const QStringList faults =
      books ? bench::accountFor(plan, logs, *books) : QStringList{"cannot connect to check"};
  if (faults.isEmpty()) {
    out << "every write accounted for: each stored one is in the book, none overwritten "
           "unseen\n";
    return 0;
  }
  for (const QString& fault : faults) out << "FAULT " << fault << '\n';
  return 1;
}

// One field edited and stored, then a contact's; each a transaction of its own.
int writeBack(const bench::Connect& connect) {
  const std::unique_ptr<store::BookStore> books = connect();
  if (!books) return 1;
  const store::Book book("clientes");
  QList<double> times;
  // An odd number of writes has a true middle, index 50 of 101.
  for (int i = 0; i < 101; ++i) {
    // Steps of 37 reach from reference 0 to 3700, each visited once, so the book must hold at
    // least 3701 references.
    const store::RecordKey key{bench::referenceName(i * 37), {}};
    store::RecordFields fields;
    // The edit below carries the value read here along with the new one, so the read has to come
    // first; it is left out of the time.
    books->readRecord(book, key, fields);
    QElapsedTimer timer;
    timer.start();
    const store::WriteResult result =
        books->writeRecord(book, key, {{1, fields.values.value(1), QStringLiteral("w%1").arg(i)}});
    times << timer.nsecsElapsed() / 1e6;
    if (!result.stored()) {
      err << "wiku-bench-office: a write-back was not stored\n";
      return 1;
    }
  }
  out << QStringLiteral("write-back of one field: median %1 ms, slowest %2 ms (101 writes)\n")
             .arg(median(times), 0, 'f', 2)
             .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 2);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const QString what = args.value(0);
  QStringList rest = args.mid(1);
  QString server;
  // The option is recognised only directly after the mode word. In "soak --server URI 60" it is
  // cut out with its value, which leaves 60 as the seconds.
  if (rest.size() >= 2 && rest[0] == "--server") {
    server = rest[1];
    rest = rest.mid(2);
  }
  // Checked before the book is generated, so a mistyped mode costs no waiting.
  if (what != "soak" && what != "write-back") {
    err << "usage: wiku-bench-office soak|write-back [--server URI] [SECONDS]\n";
    return 2;
  }
  // The folder and the book in it are deleted when main returns, after soak or writeBack has
  // closed its connections.
  QTemporaryDir folder;
  const QString path = folder.filePath("wiKu.mdb");
  err << "generating 10,000 companies...\n";
  if (const QString failure = bench::generateBook(path, 10000); !failure.isEmpty()) {
    err << "wiku-bench-office: " << failure << '\n';
    return 1;
  }
  // The book is always generated as a file first; with a server it is then copied there, and the
  // connections below go to the server only.
  if (!server.isEmpty()) {
    if (const QString failure = bench::moveToServer(path, server); !failure.isEmpty()) {
      err << "wiku-bench-office: " << failure << '\n';
      return 1;
    }
  }
  const bench::Connect connect = server.isEmpty() ? fileConnection(path) : serverConnection(server);
  if (what == "write-back") return writeBack(connect);
  // Without a number the soak lasts 120 seconds.
  return soak(connect, rest.value(0, "120").toInt());
}
