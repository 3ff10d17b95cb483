// wiku-bench-find-server --server URI [N]: the find on a server's books. A generated customer
// book of N references (default 100,000, three contacts each, notes for every tenth) is moved
// to the empty database URI names; the first index is then built as the program's idle-time
// upkeep builds it, and every prefix of three or more characters of typed queries is searched
// as the find window searches at each key (the queue looked at, the first page of results
// with their names, and the places of the rows a window shows), WIKU_BENCH_REPEATS times
// (default 3), beside the engine's raw trigram query of the same words. With WIKU_BENCH_KEYS
// set, each key's medians are printed as well.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <vector>

#include "generate.h"
#include "median.h"
#include "server_books.h"
#include "store/errors.h"
#include "store/find_words.h"
#include "store/finder.h"
#include "store/server_book_store.h"
#include "store/server_connection.h"
#include "typed_queries.h"

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

constexpr int kPage = 200;      // the results the window asks for
constexpr int kRowsShown = 15;  // the rows a window shows, whose places are read
constexpr int kUpkeepStep = 5000;

double msSince(const QElapsedTimer& timer) {
  return double(timer.nsecsElapsed()) / 1e6;
}

// The engine's own query for TEXT's words: each a word start in the index's words, through
// the trigram index, the first page of rows, nothing scored or named.
double rawQueryMs(store::ServerConnection& connection, const QString& text) {
  const QStringList words = store::findwords::words(text);
  store::ServerValues values;
  QStringList conditions;
  for (const QString& word : words) {
    values << "% " + word + '%';
    conditions << QStringLiteral("words LIKE $%1").arg(values.size());
  }
  QElapsedTimer timer;
  timer.start();
  store::ServerRows rows;
  connection.exec(QStringLiteral("SELECT id FROM wikuFind WHERE %1 LIMIT %2")
                      .arg(conditions.join(" AND "))
                      .arg(kPage),
                  values, &rows);
  return msSince(timer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.size() < 2 || arguments[0] != QLatin1String("--server")) {
    err << "usage: wiku-bench-find-server --server URI [N]\n";
    return 2;
  }
  const QString conninfo = arguments[1];
  const int count = arguments.size() > 2 ? arguments[2].toInt() : 100000;
  const int repeats = qEnvironmentVariableIsSet("WIKU_BENCH_REPEATS")
                          ? qMax(1, qEnvironmentVariableIntValue("WIKU_BENCH_REPEATS"))
                          : 3;

  QTemporaryDir folder;
  const QString path = folder.path() + "/wiKu.mdb";
  if (const QString failure = bench::generateBook(path, count, 10); !failure.isEmpty()) {
    err << "wiku-bench-find-server: " << failure << "\n";
    return 1;
  }
  if (const QString failure = bench::moveToServer(path, conninfo); !failure.isEmpty()) {
    err << "wiku-bench-find-server: " << failure << "\n";
    return 1;
  }
  store::ServerBookStore books;
  if (books.open(conninfo) != store::errNone) {
    err << "wiku-bench-find-server: " << books.lastMessage() << "\n";
    return 1;
  }

  const std::unique_ptr<store::Finder> finder = books.makeFinder();
  QElapsedTimer built;
  built.start();
  double longestStep = 0;
  bool more = true;
  if (finder->prepare() != store::errNone) {
    err << "wiku-bench-find-server: the index was not made: " << books.lastMessage() << "\n";
    return 1;
  }
  while (more) {
    QElapsedTimer step;
    step.start();
    if (finder->catchUp(kUpkeepStep, &more) != store::errNone) {
      err << "wiku-bench-find-server: the index was not built: " << books.lastMessage() << "\n";
      return 1;
    }
    longestStep = std::max(longestStep, msSince(step));
  }
  out << "first index: " << built.elapsed() << " ms in steps of " << kUpkeepStep
      << " companies, the longest " << qRound(longestStep) << " ms\n";

  store::ServerConnection raw;
  raw.open(conninfo, {});
  std::vector<double> keys, searches, raws, keyRatios, searchRatios;
  // Each prefix's times over the runs: key to results, search alone, raw query.
  std::map<QString, std::vector<double>> keyTimes, searchTimes, rawTimes;
  double slowest = 0;
  for (int repeat = 0; repeat < repeats; ++repeat) {
    for (const char* query : bench::kTypedQueries) {
      const QString text = QString::fromUtf8(query);
      for (qsizetype typed = 3; typed <= text.size(); ++typed) {
        const QString prefix = text.left(typed);
        QElapsedTimer key;
        key.start();
        finder->catchUp(1000);
        QList<store::FoundCompany> found;
        finder->search(prefix, "clientes", kPage, found, 0);
        const double searched = msSince(key);
        for (int row = 0; row < std::min<qsizetype>(kRowsShown, found.size()); ++row) {
          finder->name(found[row]);
          finder->place(found[row], prefix);
        }
        const double keyMs = msSince(key);
        const double rawMs = rawQueryMs(raw, prefix);
        keys.push_back(keyMs);
        searches.push_back(searched);
        raws.push_back(rawMs);
        keyRatios.push_back(keyMs / std::max(rawMs, 0.001));
        searchRatios.push_back(searched / std::max(rawMs, 0.001));
        keyTimes[prefix].push_back(keyMs);
        searchTimes[prefix].push_back(searched);
        rawTimes[prefix].push_back(rawMs);
        slowest = std::max(slowest, keyMs);
      }
    }
  }
  if (qEnvironmentVariableIsSet("WIKU_BENCH_KEYS")) {
    out << "key: median ms key to results, search alone, raw query; search / raw\n";
    for (const auto& [prefix, times] : keyTimes) {
      const double search = bench::median(searchTimes[prefix]);
      const double rawMs = bench::median(rawTimes[prefix]);
      out << QStringLiteral("%1 %2 %3 %4 %5\n")
                 .arg('"' + prefix + '"', -18)
                 .arg(bench::median(times), 8, 'f', 2)
                 .arg(search, 8, 'f', 2)
                 .arg(rawMs, 8, 'f', 2)
                 .arg(search / std::max(rawMs, 0.001), 6, 'f', 2);
    }
  }
  out << keys.size() << " keystrokes of 3+ characters (" << repeats << " runs): median "
      << QString::number(bench::median(keys), 'f', 2)
      << " ms from key to results with their places ("
      << QString::number(bench::median(searches), 'f', 2) << " ms the search alone), raw query "
      << QString::number(bench::median(raws), 'f', 2) << " ms; median ratio to it "
      << QString::number(bench::median(keyRatios), 'f', 2) << " key to results, "
      << QString::number(bench::median(searchRatios), 'f', 2) << " the search alone; slowest key "
      << QString::number(slowest, 'f', 1) << " ms\n";
  return 0;
}
