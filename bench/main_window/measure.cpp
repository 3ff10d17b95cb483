/*
 * Runs the real main window on a generated book and times its start, selecting, writing back and
 * refilling, then does comparable work through RawEngine on the same file. The steps depend on
 * each other: the first selection supplies the contact that the raw write needs, and the window's
 * last edit must be looked up before the raw writes replace it. toLine and fromLine carry the
 * figures from the child process to its parent.
 */
#include "measure.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/startup.h"
#include "generate.h"
#include "peak_memory.h"
#include "program_placed_in.h"
#include "raw_engine.h"
#include "windows/main/frmWiku.h"

namespace bench {

namespace {

// Single operations take well under a millisecond on small books: the median of several
// runs says more than one run.
constexpr int kRepeats = 21;

double elapsedMs(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  // Nanoseconds divided by a million keep the fraction of a millisecond that short operations
  // need.
  return timer.nsecsElapsed() / 1e6;
}

// PREPARE runs before each timed WORK, outside the time.
double medianMs(int runs, const std::function<void(int run)>& work,
                const std::function<void(int run)>& prepare = {}) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    if (prepare) prepare(run);
    times.push_back(elapsedMs([&] { work(run); }));
  }
  // Only the middle element has to be in its sorted place: index 10 of 21 runs, index 1 of 3. RUNS
  // must be at least 1.
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

bool waitExposed(QWidget* window) {
  // Gives up after 30 seconds. The native window handle may not exist at first, and exposure
  // arrives as an event, so events are processed between the checks.
  const QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired()) {
    if (window->windowHandle() != nullptr && window->windowHandle()->isExposed()) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return false;
}

}  // namespace

QString measure(int count, Measures& out) {
  out.references = count;
  // Declared first, so it is destroyed last: the raw connection is closed before the folder is
  // deleted with the book in it.
  QTemporaryDir folder;
  if (!folder.isValid()) return QStringLiteral("no temporary folder");
  const QString database = folder.filePath(QStringLiteral("wiKu.mdb"));
  QString failure;
  out.generateMs = elapsedMs([&] { failure = generateBook(database, count); });
  if (!failure.isEmpty()) return failure;
  QFile output(folder.filePath(QStringLiteral("output.txt")));
  if (!output.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write output.txt");
  output.close();

  // The program runs from the temporary folder, on the plain file, with its own settings.
  const bench::ProgramPlacedIn placed(folder.path());
  qputenv("WIKU_PASSWORD", "");
  // Test mode points Qt's standard writable locations at separate directories, away from the
  // user's own, so it is set before the program starts.
  QStandardPaths::setTestModeEnabled(true);

  frmWiku* window = nullptr;
  // Both a failed start-up and a window that is never exposed leave the pointer null, which is
  // checked after the timing.
  out.startMs = elapsedMs([&] {
    if (modMain::subStartup()) window = modMain::mainWindow();
    if (window != nullptr && !waitExposed(window)) window = nullptr;
  });
  if (window == nullptr) return QStringLiteral("the main window did not open");

  const int middle = window->Combo1->count() / 2;
  const QString name = window->Combo1->entry(middle);
  // One selection outside the timing, after which Combo2 shows the contact that the raw write-back
  // will use.
  window->Combo1->setListIndex(middle);
  window->Combo1_Click();
  const QString contact = window->Combo2->currentText();
  out.selectMs = medianMs(kRepeats, [&](int) {
    window->Combo1->setListIndex(middle);
    window->Combo1_Click();
  });

  QString lastEdit;
  out.writeBackMs = medianMs(
      kRepeats, [&](int) { window->Combo1_DropDown(); },
      [&](int run) {
        // Each run has a text of its own, "Bench 0" to "Bench 20", so each write-back has a real
        // change to store.
        lastEdit = QStringLiteral("Bench %1").arg(run);
        // One edit in each row, so both rows are written, as on the engine alone below.
        window->Text3->setText(lastEdit);
        window->Text12->setText(lastEdit);
      });

  out.fillMs = elapsedMs([&] { window->subFillReferences(); });

  RawEngine raw(database);
  if (!raw.isOpen()) return QStringLiteral("the raw connection did not open");
  // Must come before the raw writes, which overwrite ref3 with "Raw 0" and onwards. The last run
  // left "Bench 20" to be found.
  out.writeBackStored = raw.ref3(name) == lastEdit;
  out.rawListMs = medianMs(3, [&](int) { raw.readAllReferences(); });
  out.rawSelectMs = medianMs(kRepeats, [&](int) { raw.readReference(name); });
  bool rawWritten = true;
  out.rawWriteMs = medianMs(kRepeats, [&](int run) {
    // The write stands before the &&, so it runs each time even after a failure, and one failure
    // keeps the result false.
    rawWritten = raw.writeReference(name, contact, QStringLiteral("Raw %1").arg(run)) && rawWritten;
  });
  if (!rawWritten) return QStringLiteral("the raw write-back failed");

  out.peakMiB = bench::peakResidentMiB();
  window->close();
  QApplication::processEvents();
  return {};
}

QString toLine(const Measures& m) {
  // Spaces separate the values, so the order and number here must match what fromLine reads.
  return QStringLiteral("RESULT %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
      .arg(m.references)
      .arg(m.generateMs)
      .arg(m.startMs)
      .arg(m.fillMs)
      .arg(m.selectMs)
      .arg(m.writeBackMs)
      .arg(m.rawListMs)
      .arg(m.rawSelectMs)
      .arg(m.rawWriteMs)
      .arg(m.peakMiB)
      .arg(m.writeBackStored ? 1 : 0);
}

bool fromLine(const QString& line, Measures& m) {
  const QStringList parts = line.trimmed().split(' ');
  // The word RESULT and eleven values make 12 parts; a line of another shape leaves M unchanged.
  if (parts.size() != 12 || parts[0] != QLatin1String("RESULT")) return false;
  m.references = parts[1].toInt();
  // Same order as in toLine: the first of the nine takes parts[2] and the last parts[10].
  double* fields[] = {&m.generateMs, &m.startMs,     &m.fillMs,     &m.selectMs, &m.writeBackMs,
                      &m.rawListMs,  &m.rawSelectMs, &m.rawWriteMs, &m.peakMiB};
  for (int i = 0; i < 9; ++i) *fields[i] = parts[i + 2].toDouble();
  m.writeBackStored = parts[11] == QLatin1String("1");
  return true;
}

}  // namespace bench
