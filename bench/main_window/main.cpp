// wiku-bench [N ...]: the main window on generated books of N references (default 1,000,
// 10,000 and 100,000), each size in a fresh process, printed as one table.
#include <QApplication>
#include <QProcess>
#include <QTextStream>

#include "measure.h"

namespace {

// Marks a child run: the parent starts this same program with it and one size, and main hands that
// to runOne.
const QString kOneSize = QStringLiteral("--one");

int runOne(int count) {
  bench::Measures measures;
  const QString failure = bench::measure(count, measures);
  if (!failure.isEmpty()) {
    QTextStream(stderr) << "wiku-bench: " << count << " references: " << failure << "\n";
    return 1;
  }
  QTextStream(stdout) << bench::toLine(measures) << "\n";
  return 0;
}

// Three significant digits below 100 and whole numbers from there on: 0.01234 shows as 0.0123,
// 12.345 as 12.3 and 250.4 as 250.
QString ms(double value) {
  return value >= 100 ? QString::number(value, 'f', 0) : QString::number(value, 'g', 3);
}

void printTable(const QList<bench::Measures>& rows) {
  QTextStream out(stdout);
  const QStringList heads = {"references", "generate", "start-up",   "list fill", "select",
                             "write-back", "raw list", "raw select", "raw write", "peak MiB"};
  for (const QString& head : heads) out << head.rightJustified(12);
  out << "\n";
  for (const bench::Measures& m : rows) {
    out << QString::number(m.references).rightJustified(12);
    // These values must keep the order of the headings above, between the references and the peak.
    for (double value : {m.generateMs, m.startMs, m.fillMs, m.selectMs, m.writeBackMs, m.rawListMs,
                         m.rawSelectMs, m.rawWriteMs})
      out << (ms(value) + " ms").rightJustified(12);
    out << QString::number(m.peakMiB, 'f', 0).rightJustified(12);
    if (!m.writeBackStored) out << "   (write-back not found in the file!)";
    out << "\n";
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Qt picks its platform when QApplication is built, so this has to come first. The children
  // inherit the setting.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == kOneSize) return runOne(args[1].toInt());

  if (args.isEmpty()) args = {"1000", "10000", "100000"};
  QList<bench::Measures> rows;
  for (const QString& arg : args) {
    bool isNumber = false;
    const int count = arg.toInt(&isNumber);
    if (!isNumber || count < 0) {
      QTextStream(stderr) << "usage: wiku-bench [N ...]   (sizes of the book, in references)\n";
      return 2;
    }
    QTextStream(stderr) << "measuring " << count << " references...\n";
    QProcess child;
    // Only the error channel is passed through; standard output stays readable here, since it
    // carries the child's result line.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QApplication::applicationFilePath(), {kOneSize, QString::number(count)});
    // -1 waits without a limit, as a large book can take longer than the default 30 seconds.
    child.waitForFinished(-1);
    bench::Measures measures;
    // A child that never started leaves no output, which fromLine rejects, so the exit code alone
    // need not tell.
    if (child.exitCode() != 0 ||
        !bench::fromLine(QString::fromUtf8(child.readAllStandardOutput()), measures)) {
      QTextStream(stderr) << "wiku-bench: the run for " << count << " references failed\n";
      return 1;
    }
    rows << measures;
  }
  // The table is printed only once every size has succeeded.
  printTable(rows);
  return 0;
}
