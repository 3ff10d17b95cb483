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
#include <QThread>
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

// The engine's own query for TEXT's words, as the file's benchmark makes it: each a word start
// in the index's words through the trigram index, a number of three or more digits there or
// among the inner parts of numbers, so that it finds the same companies, every id read and
// nothing scored or named. With FIRST_PAGE, only the first page of rows in any order, which is
// less than the program's search ever reads: a word's tiers and several words' scores are
// bounded by the rows that hold them, not by the page.
double rawQueryMs(store::ServerConnection& connection, const QString& text, bool firstPage) {
  store::ServerValues values;
  QStringList conditions;
  for (const QString& word : store::findwords::words(text)) {
    values << "% " + word + '%';
    QString condition = QStringLiteral("words LIKE $%1").arg(values.size());
    if (store::findwords::looksInsideNumbers(word)) {
      values << "% " + QString(QChar(store::findwords::kPartMark)) + word + '%';
      condition = QStringLiteral("(%1 OR parts LIKE $%2)").arg(condition).arg(values.size());
    }
    conditions << condition;
  }
  QElapsedTimer timer;
  timer.start();
  store::ServerRows rows;
  connection.exec(QStringLiteral("SELECT id FROM wikuFind WHERE %1%2")
                      .arg(conditions.join(" AND "),
                           firstPage ? QStringLiteral(" LIMIT %1").arg(kPage) : QString()),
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
  // The statistics are refreshed on a connection of their own after the last step: the keys
  // are timed once they are, as a person's keys are a few seconds after the first index.
  QElapsedTimer refreshed;
  refreshed.start();
  for (store::ServerRows vacuumed;
       raw.exec("SELECT last_vacuum IS NOT NULL FROM pg_stat_user_tables "
                "WHERE relname = 'wikufind'",
                {}, &vacuumed) == store::errNone &&
       vacuumed.count() == 1 && vacuumed.text(0, 0) != QLatin1String("t") &&
       refreshed.elapsed() < 120000;)
    QThread::msleep(50);
  out << "statistics refreshed " << refreshed.elapsed() << " ms after the last step\n";
  // A raw query's form, with its times and each key's ratios to it.
  struct Raw {
    bool firstPage;
    const char* title;
    std::vector<double> ms{}, keyRatios{}, searchRatios{};
    std::map<QString, std::vector<double>> byPrefix{};
  };
  Raw raws[] = {{false, "raw query, every match"}, {true, "raw query, first page only"}};
  std::vector<double> keys, searches;
  // Each prefix's times over the runs: key to results, search alone.
  std::map<QString, std::vector<double>> keyTimes, searchTimes;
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
        keys.push_back(keyMs);
        searches.push_back(searched);
        keyTimes[prefix].push_back(keyMs);
        searchTimes[prefix].push_back(searched);
        slowest = std::max(slowest, keyMs);
        for (Raw& form : raws) {
          const double rawMs = std::max(rawQueryMs(raw, prefix, form.firstPage), 0.001);
          form.ms.push_back(rawMs);
          form.keyRatios.push_back(keyMs / rawMs);
          form.searchRatios.push_back(searched / rawMs);
          form.byPrefix[prefix].push_back(rawMs);
        }
      }
    }
  }
  if (qEnvironmentVariableIsSet("WIKU_BENCH_KEYS")) {
    out << "key: median ms key to results, search alone, raw query (every match, first page); "
           "search / raw (every match, first page)\n";
    for (const auto& [prefix, times] : keyTimes) {
      const double search = bench::median(searchTimes[prefix]);
      QString line = QStringLiteral("%1 %2 %3")
                         .arg('"' + prefix + '"', -18)
                         .arg(bench::median(times), 8, 'f', 2)
                         .arg(search, 8, 'f', 2);
      for (const Raw& form : raws)
        line += QStringLiteral(" %1").arg(bench::median(form.byPrefix.at(prefix)), 8, 'f', 2);
      for (const Raw& form : raws)
        line +=
            QStringLiteral(" %1").arg(search / bench::median(form.byPrefix.at(prefix)), 6, 'f', 2);
      out << line << '\n';
    }
  }
  out << keys.size() << " keystrokes of 3+ characters (" << repeats << " runs): median "
      << QString::number(bench::median(keys), 'f', 2)
      << " ms from key to results with their places, "
      << QString::number(bench::median(searches), 'f', 2) << " ms the search alone; slowest key "
      << QString::number(slowest, 'f', 1) << " ms\n";
  for (const Raw& form : raws)
    out << form.title << ": median " << QString::number(bench::median(form.ms), 'f', 2)
        << " ms; key to results / it: "
        << QString::number(bench::median(keys) / bench::median(form.ms), 'f', 2) << " as medians, "
        << QString::number(bench::median(form.keyRatios), 'f', 2)
        << " as the keys' median; search alone / it: "
        << QString::number(bench::median(searches) / bench::median(form.ms), 'f', 2)
        << " as medians, " << QString::number(bench::median(form.searchRatios), 'f', 2)
        << " as the keys' median\n";
  return 0;
}
