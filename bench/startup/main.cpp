// wiku-bench-startup [N ...]: wiKu's start-up against the bare program on generated books of N
// references (default 100,000 and 300,000), plain and encrypted, in the C locale and a
// Portuguese one. Every start is a fresh process; the two programs take turns, and each
// figure is the median of the repeats (WIKU_BENCH_REPEATS, default 5).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "books.h"
#include "wiku_child.h"

namespace {

const QString kChild = QStringLiteral("--wiku");

struct Start {
  double ms = 0;
  double peakMiB = 0;
};

// Time from starting the process until it reports its window on screen.
bool startOnce(const QString& program, const QString& folder, const QString& locale,
               const QString& password, Start& out) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("LC_ALL", locale);
  environment.insert("LANG", locale);
  environment.insert("WIKU_PASSWORD", password);
  // The books' temporary folder is private to the user, as the runtime folder must be.
  environment.insert("XDG_RUNTIME_DIR", QFileInfo(folder).path());
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QStringList arguments =
      program.endsWith("bare") ? QStringList{folder} : QStringList{kChild, folder};
  QElapsedTimer timer;
  timer.start();
  child.start(program, arguments);
  QByteArray line;
  while (!line.contains('\n') && child.waitForReadyRead(120000)) line += child.readAll();
  out.ms = timer.nsecsElapsed() / 1e6;
  child.waitForFinished(120000);
  if (!line.startsWith("READY ")) return false;
  out.peakMiB = line.mid(6).trimmed().toDouble();
  return true;
}

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  const qsizetype n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("wiKu"));
  QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == kChild) return bench::runWiku(args[1]);

  if (args.isEmpty()) args = {"100000", "300000"};
  const int repeats = qMax(1, qEnvironmentVariableIntValue("WIKU_BENCH_REPEATS") ?: 5);
  const QString wiku = app.applicationFilePath();
  const QString bare = app.applicationDirPath() + "/wiku-bench-bare";
  QTextStream out(stdout);
  QTextStream err(stderr);
  out << "references  book       locale        wiKu ms   bare ms  time x   wiKu MiB  bare MiB"
         "  memory x\n";
  for (const QString& arg : args) {
    const int count = arg.toInt();
    QTemporaryDir folder;
    err << "generating " << count << " references...\n";
    if (const QString failure = bench::makeBooks(folder.path(), count); !failure.isEmpty()) {
      err << "wiku-bench-startup: " << failure << "\n";
      return 1;
    }
    for (const QString book : {"plain", "encrypted"}) {
      const QString password = book == QLatin1String("plain") ? QString() : bench::kBookPassword;
      for (const QString locale : {"C.UTF-8", "pt_PT.UTF-8"}) {
        QList<double> wikuMs, bareMs, wikuMiB, bareMiB;
        for (int run = 0; run < repeats; ++run) {
          // Taking turns, the one that goes first changing, so that neither always finds the
          // file in the cache the other warmed.
          for (int turn = 0; turn < 2; ++turn) {
            const bool wikuTurn = (turn == 0) == (run % 2 == 0);
            Start start;
            if (!startOnce(wikuTurn ? wiku : bare, folder.path() + "/" + book, locale, password,
                           start)) {
              err << "wiku-bench-startup: a start of " << (wikuTurn ? "wiKu" : "the bare program")
                  << " failed\n";
              return 1;
            }
            (wikuTurn ? wikuMs : bareMs) << start.ms;
            (wikuTurn ? wikuMiB : bareMiB) << start.peakMiB;
          }
        }
        const double wMs = median(wikuMs), bMs = median(bareMs);
        const double wMiB = median(wikuMiB), bMiB = median(bareMiB);
        out << QString("%1  %2  %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(count, 10)
                   .arg(book, -9)
                   .arg(locale, -11)
                   .arg(wMs, 9, 'f', 0)
                   .arg(bMs, 9, 'f', 0)
                   .arg(wMs / bMs, 7, 'f', 2)
                   .arg(wMiB, 10, 'f', 1)
                   .arg(bMiB, 9, 'f', 1)
                   .arg(wMiB / bMiB, 9, 'f', 2);
        out.flush();
      }
    }
  }
  return 0;
}
