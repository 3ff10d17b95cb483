// wiku-bench-startup [--server URI] [N ...]: wiKu's start-up against the bare program on
// generated books of N references (default 100,000 and 300,000), plain and encrypted, in the C
// locale and a Portuguese one. With --server, wiKu on the same book moved onto the empty
// PostgreSQL database URI against wiKu on the plain file instead. Every start is a fresh
// process; the two take turns, and each figure is the median of the repeats
// (WIKU_BENCH_REPEATS, default 5).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "books.h"
#include "generate.h"
#include "median.h"
#include "server_books.h"
#include "wiku_child.h"

namespace {

const QString kChild = QStringLiteral("--wiku");

struct Start {
  double ms = 0;
  double peakMiB = 0;
};

// A program started on a program folder.
struct Subject {
  QString name;
  QString program;
  QString folder;
  QString password;
};

// Time from starting the process until it reports its window on screen.
bool startOnce(const Subject& subject, const QString& locale, Start& out) {
  const QString& program = subject.program;
  const QString& folder = subject.folder;
  const QString& password = subject.password;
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

// A program folder whose wiKu.ini names the server, readable by its owner only.
QString makeServerFolder(const QString& path, const QString& conninfo) {
  QFile output(path + "/output.txt");
  QFile settings(path + "/wiKu.ini");
  if (!QDir().mkpath(path) || !output.open(QIODevice::WriteOnly) ||
      !settings.open(QIODevice::WriteOnly) ||
      !settings.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
    return "cannot make the program folder " + path;
  settings.write("[Database]\nServer=" + conninfo.toUtf8() + "\n");
  return {};
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("wiKu"));
  QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == kChild) return bench::runWiku(args[1]);

  QString server;
  if (args.size() >= 2 && args[0] == "--server") {
    server = args[1];
    args = args.mid(2);
  }
  if (args.isEmpty()) args = {"100000", "300000"};
  // A server database holds one book: one size per run.
  if (!server.isEmpty() && args.size() > 1) {
    QTextStream(stderr) << "usage: wiku-bench-startup --server URI [N]\n";
    return 2;
  }
  const int repeats = qMax(1, qEnvironmentVariableIntValue("WIKU_BENCH_REPEATS") ?: 5);
  const QString wiku = app.applicationFilePath();
  const QString bare = app.applicationDirPath() + "/wiku-bench-bare";
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QString first = server.isEmpty() ? "wiKu" : "server";
  const QString second = server.isEmpty() ? "bare" : "file";
  out << QString("references  book       locale      %1 ms %2 ms  time x %3 MiB %4 MiB  memory x\n")
             .arg(first, 6)
             .arg(second, 6)
             .arg(first, 7)
             .arg(second, 6);
  for (const QString& arg : args) {
    const int count = arg.toInt();
    QTemporaryDir folder;
    err << "generating " << count << " references...\n";
    if (const QString failure = bench::makeBooks(folder.path(), count); !failure.isEmpty()) {
      err << "wiku-bench-startup: " << failure << "\n";
      return 1;
    }
    const QString plain = folder.path() + "/plain";
    QList<std::pair<QString, std::pair<Subject, Subject>>> pairs;
    if (server.isEmpty()) {
      const QString encrypted = folder.path() + "/encrypted";
      pairs = {{"plain", {{"wiKu", wiku, plain, {}}, {"the bare program", bare, plain, {}}}},
               {"encrypted",
                {{"wiKu", wiku, encrypted, bench::kBookPassword},
                 {"the bare program", bare, encrypted, bench::kBookPassword}}}};
    } else {
      const QString onServer = folder.path() + "/server";
      QString failure = bench::moveToServer(plain + "/wiKu.mdb", server);
      if (failure.isEmpty()) failure = makeServerFolder(onServer, server);
      if (!failure.isEmpty()) {
        err << "wiku-bench-startup: " << failure << "\n";
        return 1;
      }
      pairs = {
          {"server",
           {{"wiKu on the server", wiku, onServer, {}}, {"wiKu on the file", wiku, plain, {}}}}};
    }
    for (const auto& [book, subjects] : pairs) {
      for (const QString locale : {"C.UTF-8", "pt_PT.UTF-8"}) {
        QList<double> firstMs, secondMs, firstMiB, secondMiB;
        for (int run = 0; run < repeats; ++run) {
          // Taking turns, the one that goes first changing, so that neither always finds the
          // books in the cache the other warmed.
          for (int turn = 0; turn < 2; ++turn) {
            const bool firstTurn = (turn == 0) == (run % 2 == 0);
            const Subject& subject = firstTurn ? subjects.first : subjects.second;
            Start start;
            if (!startOnce(subject, locale, start)) {
              err << "wiku-bench-startup: a start of " << subject.name << " failed\n";
              return 1;
            }
            (firstTurn ? firstMs : secondMs) << start.ms;
            (firstTurn ? firstMiB : secondMiB) << start.peakMiB;
          }
        }
        const double aMs = bench::median(firstMs), bMs = bench::median(secondMs);
        const double aMiB = bench::median(firstMiB), bMiB = bench::median(secondMiB);
        out << QString("%1  %2  %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(count, 10)
                   .arg(book, -9)
                   .arg(locale, -11)
                   .arg(aMs, 9, 'f', 0)
                   .arg(bMs, 9, 'f', 0)
                   .arg(aMs / bMs, 7, 'f', 2)
                   .arg(aMiB, 10, 'f', 1)
                   .arg(bMiB, 9, 'f', 1)
                   .arg(aMiB / bMiB, 9, 'f', 2);
        out.flush();
      }
    }
  }
  return 0;
}
