// wiku-bench-find [N]: the find window on a generated customer book of N references (default
// 100,000) with three contacts each and a notes document for every tenth. A first start builds
// the index while the window runs; later starts time every keystroke of typed queries against
// the engine's raw full-text query, in the same process, WIKU_BENCH_REPEATS times (default 3).
// With WIKU_BENCH_FOLDER set, the book is made in that folder once and kept: a book without an
// index gets its first start, an indexed one only the later starts. With WIKU_BENCH_ENCRYPTED
// set, the book is encrypted, as a person's is.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "generate.h"
#include "measure_find.h"
#include "raw_fts.h"

namespace {

const QString kFirst = QStringLiteral("--first");
const QString kSearch = QStringLiteral("--search");
constexpr int kNotesEvery = 10;

QString ms(double value) {
  return QString::number(value, 'f', value >= 100 ? 0 : 2) + " ms";
}

int runChild(const QString& mode, const QString& folder) {
  QTextStream out(stdout);
  if (mode == kFirst) {
    bench::FirstStart first;
    if (const QString failure = bench::measureFirstStart(folder, first); !failure.isEmpty()) {
      QTextStream(stderr) << "wiku-bench-find: " << failure << "\n";
      return 1;
    }
    out << "RESULT " << first.shownMiB << ' ' << first.buildMs << ' ' << first.longestStepMs << ' '
        << first.builtMiB << "\n";
    return 0;
  }
  bench::Searches s;
  if (const QString failure = bench::measureSearches(folder, s); !failure.isEmpty()) {
    QTextStream(stderr) << "wiku-bench-find: " << failure << "\n";
    return 1;
  }
  out << "RESULT " << s.shownMiB << ' ' << s.keystrokes << ' ' << s.keyMs << ' ' << s.rawMs << ' '
      << s.ratio << ' ' << s.slowestKeyMs << ' ' << s.searchedMiB << ' ' << s.searchMs << ' '
      << s.searchRatio << "\n";
  return 0;
}

// The book of COUNT references in FOLDER, encrypted when WIKU_BENCH_ENCRYPTED is set.
QString makeBook(const QDir& folder, int count) {
  const QByteArray password = bench::bookPassword();
  const QString book = folder.filePath("wiKu.mdb");
  const QString plain = password.isEmpty() ? book : folder.filePath("plain.mdb");
  QString failure = bench::generateBook(plain, count, kNotesEvery);
  if (failure.isEmpty() && !password.isEmpty()) {
    failure = bench::encryptedCopy(plain, book, password.constData());
    QFile::remove(plain);
  }
  return failure;
}

// Runs this program on FOLDER in MODE in a fresh process; the numbers of its RESULT line.
QList<double> child(const QString& mode, const QString& folder) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QApplication::applicationFilePath(), {mode, folder});
  process.waitForFinished(-1);
  const QStringList parts = QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(' ');
  QList<double> numbers;
  if (process.exitCode() != 0 || parts.value(0) != QLatin1String("RESULT")) return numbers;
  for (const QString& part : parts.mid(1)) numbers << part.toDouble();
  return numbers;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && (args[0] == kFirst || args[0] == kSearch))
    return runChild(args[0], args[1]);

  bool isNumber = args.isEmpty();
  const int count = args.isEmpty() ? 100000 : args.value(0).toInt(&isNumber);
  if (!isNumber || count <= 0 || args.size() > 1) {
    QTextStream(stderr) << "usage: wiku-bench-find [N]   (references in the book)\n";
    return 2;
  }
  QTextStream out(stdout);
  QTemporaryDir temporary;
  const QDir folder(qEnvironmentVariableIsSet("WIKU_BENCH_FOLDER")
                        ? qEnvironmentVariable("WIKU_BENCH_FOLDER")
                        : temporary.path());
  folder.mkpath(QStringLiteral("."));
  const bool kept = QFile::exists(folder.filePath("wiKu.mdb"));
  QElapsedTimer timer;
  timer.start();
  if (const QString failure = kept ? QString() : makeBook(folder, count); !failure.isEmpty()) {
    QTextStream(stderr) << "wiku-bench-find: " << failure << "\n";
    return 1;
  }
  QFile output(folder.filePath("output.txt"));
  if (!output.open(QIODevice::WriteOnly)) return 1;
  output.close();
  if (kept) {
    out << "the book kept in " << folder.path() << "\n";
  } else {
    out << count << " references, " << 3 * count << " contacts, "
        << (count + kNotesEvery - 1) / kNotesEvery << " notes documents, generated in "
        << ms(timer.nsecsElapsed() / 1e6) << "\n";
  }
  out.flush();

  // A kept book indexed by an earlier run has no first start: each later start's own start-up
  // peak is the base.
  const bool indexed =
      kept && bench::RawFts(folder.filePath("wiKu.mdb"), bench::bookPassword()).indexBuilt();
  const QList<double> first = indexed ? QList<double>() : child(kFirst, folder.path());
  if (!indexed && first.size() != 4) {
    QTextStream(stderr) << "wiku-bench-find: the first start failed\n";
    return 1;
  }
  if (!indexed)
    out << "first start: peak " << first[0] << " MiB with the window shown; index built in the "
        << "background in " << ms(first[1]) << ", the longest wait of the window " << ms(first[2])
        << "; peak " << first[3] << " MiB once built (+"
        << QString::number(100 * (first[3] / first[0] - 1), 'f', 1) << " %)\n";
  out.flush();

  const int repeats = qEnvironmentVariableIsSet("WIKU_BENCH_REPEATS")
                          ? qMax(1, qEnvironmentVariableIntValue("WIKU_BENCH_REPEATS"))
                          : 3;
  out << "later starts (" << repeats << "), each: start-up peak, keystrokes, key to results "
      << "(median), raw full-text query (median), median ratio, slowest key, peak after; "
      << "the search alone (median) and its median ratio to the raw query\n";
  for (int run = 0; run < repeats; ++run) {
    const QList<double> s = child(kSearch, folder.path());
    if (s.size() != 9) {
      QTextStream(stderr) << "wiku-bench-find: a search run failed\n";
      return 1;
    }
    out << "  " << s[0] << " MiB  " << int(s[1]) << "  " << ms(s[2]) << "  " << ms(s[3]) << "  "
        << QString::number(s[4], 'f', 2) << "  " << ms(s[5]) << "  " << s[6] << " MiB (+"
        << QString::number(100 * (s[6] / (indexed ? s[0] : first[0]) - 1), 'f', 1) << " % over "
        << (indexed ? "its start-up)" : "the first start)") << ";  search alone " << ms(s[7])
        << "  " << QString::number(s[8], 'f', 2) << "\n";
    out.flush();
  }
  return 0;
}
