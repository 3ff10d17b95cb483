/*
 * Runs the program itself inside the benchmark's process and turns its event loop by hand, so that
 * waits, keystrokes and peak memory can be measured from within. Both measurements share one
 * start-up; the first then turns the loop while a separate connection asks whether the index is
 * complete, the second types queries into the find window and times the same text against the raw
 * query. A peak never falls again, so memory is read before anything that should not count in it
 * is opened.
 */
#include "measure_find.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTextStream>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/modMain.h"
#include "app/startup.h"
#include "generate.h"
#include "median.h"
#include "peak_memory.h"
#include "program_placed_in.h"
#include "raw_fts.h"
#include "store/book_store.h"
#include "store/finder.h"
#include "typed_queries.h"
#include "windows/find/frmFind.h"
#include "windows/main/frmWiku.h"

namespace bench {
namespace {

// Turns the event loop until the window is exposed, for up to 60 seconds. The handle is null until
// the native window exists, so it is tested first.
bool waitExposed(QWidget* window) {
  const QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired()) {
    if (window->windowHandle() && window->windowHandle()->isExposed()) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return false;
}

// Starts the program in FOLDER as start-up does; the main window once it is on screen.
frmWiku* startProgram(const QString& folder) {
  // Static, so it lasts until the process ends. It is also built just once: a second call with
  // another folder would keep the first, hence one start per process.
  static ProgramPlacedIn placed(folder);
  qputenv("WIKU_PASSWORD", bookPassword());
  // Sends the writable QStandardPaths locations to separate test folders, away from the user's
  // own; it must be set before the start-up code runs.
  QStandardPaths::setTestModeEnabled(true);
  if (!modMain::subStartup()) return nullptr;
  frmWiku* window = modMain::mainWindow();
  if (!window || !waitExposed(window)) return nullptr;
  QApplication::processEvents();
  return window;
}

}  // namespace

QByteArray bookPassword() {
  return qEnvironmentVariableIsSet("WIKU_BENCH_ENCRYPTED") ? QByteArray(kBookPassword)
                                                           : QByteArray();
}

QString measureFirstStart(const QString& folder, FirstStart& out) {
  frmWiku* window = startProgram(folder);
  if (!window) return "the main window did not open";
  out.shownMiB = peakResidentMiB();
  // Opened after the start-up peak is read, so this connection's memory is not part of it.
  RawFts raw(folder + "/wiKu.mdb", bookPassword());
  QElapsedTimer total, step, poll;
  total.start();
  poll.start();
  const QDeadlineTimer deadline(30 * 60 * 1000);
  while (!deadline.hasExpired()) {
    // The 5 ms limit is checked between events and cannot interrupt a handler, so one that runs
    // for 40 ms shows here as a step of at least 40 ms.
    step.start();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    out.longestStepMs = std::max(out.longestStepMs, step.nsecsElapsed() / 1e6);
    // Asked at most every 50 ms and outside the timed step, so the question does not lengthen the
    // longest wait. The build time can therefore end some 50 ms late.
    if (poll.elapsed() >= 50) {
      poll.restart();
      if (raw.indexBuilt()) {
        out.buildMs = total.nsecsElapsed() / 1e6;
        out.builtMiB = peakResidentMiB();
        window->close();
        return {};
      }
    }
  }
  return "the index was not built in 30 minutes";
}

QString measureSearches(const QString& folder, Searches& out) {
  frmWiku* window = startProgram(folder);
  if (!window) return "the main window did not open";
  out.shownMiB = peakResidentMiB();
  // Declared before the find window, which is handed a reference to it: locals are destroyed in
  // reverse order, so the window goes first.
  const std::unique_ptr<store::Finder> finder = window->books().makeFinder();
  finder->prepare();
  frmFind find(QStringLiteral("clientes"), *finder, window);
  find.show();
  if (!waitExposed(&find)) return "the find window did not show";
  // Each keystroke that leaves three or more characters: the text before it set, then the key
  // typed and the results painted, timed; TYPED gets the text and the time right after it.
  const auto typeEveryQuery = [&](const std::function<bool(const QString&, double)>& typed) {
    for (const char* query : kTypedQueries) {
      const QString text = QString::fromUtf8(query);
      // A query "casa" gives two keystrokes: "ca" is set and "s" typed, then "cas" is set and "a"
      // typed. A query under three characters gives none.
      for (qsizetype length = 3; length <= text.size(); ++length) {
        find.Text1->setText(text.left(length - 1));
        // Work caused by setting the earlier text is finished here, before the timer starts.
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        // keyClick takes a char, so the typed queries must stay within Latin-1; another letter
        // would fail the text check below.
        QTest::keyClick(find.Text1, text[length - 1].toLatin1());
        // repaint() paints at once, where update() would leave the painting to a later turn,
        // outside the measured time.
        find.List1->viewport()->repaint();
        const double keyMs = timer.nsecsElapsed() / 1e6;
        if (find.Text1->text() != text.left(length) || !typed(text.left(length), keyMs))
          return false;
      }
    }
    return true;
  };
  // The peak memory of the searches alone, before the raw query's connection (its cache and
  // its lists of rows) is in the process too.
  if (!typeEveryQuery([](const QString&, double) { return true; }))
    return "the key did not reach the window";
  out.searchedMiB = peakResidentMiB();
  RawFts raw(folder + "/wiKu.mdb", bookPassword());
  if (!raw.isOpen() || !raw.indexBuilt()) return "the index is not in place";
  // The search alone, as the window makes it at a key: the best page, no names or places.
  constexpr int kPage = 200;
  const bool printKeys = qEnvironmentVariableIsSet("WIKU_BENCH_KEYS");
  std::vector<double> ours, searches, raws, ratios, searchRatios;
  const bool typed = typeEveryQuery([&](const QString& text, double keyMs) {
    QElapsedTimer timer;
    timer.start();
    QList<store::FoundCompany> found;
    if (finder->search(text, QStringLiteral("clientes"), kPage, found, 0) != 0) return false;
    const double searchMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    if (raw.query(text) < 0) return false;
    // The floor of 0.001 ms keeps the ratios finite if the timer reads zero.
    const double rawMs = std::max(timer.nsecsElapsed() / 1e6, 1e-3);
    ours.push_back(keyMs);
    searches.push_back(searchMs);
    raws.push_back(rawMs);
    ratios.push_back(keyMs / rawMs);
    searchRatios.push_back(searchMs / rawMs);
    // Printed after the three times are taken, so it adds nothing to them. The underscore makes a
    // trailing space visible.
    if (printKeys)
      QTextStream(stderr) << "key " << QString(text).replace(' ', '_').leftJustified(16)
                          << QString::number(keyMs, 'f', 2).rightJustified(7) << " ms, search "
                          << QString::number(searchMs, 'f', 2).rightJustified(6) << " ms, raw "
                          << QString::number(rawMs, 'f', 2).rightJustified(6) << " ms\n";
    return true;
  });
  if (!typed) return "a key or the raw query failed";
  out.keystrokes = int(ours.size());
  out.keyMs = median(ours);
  out.searchMs = median(searches);
  out.rawMs = median(raws);
  // The median of the ratios, not the ratio of the medians: keys of 2, 4 and 9 ms over raw queries
  // of 1, 4 and 3 ms give ratios 2, 1 and 3, so 2, while the medians would give 4/3.
  out.ratio = median(ratios);
  out.searchRatio = median(searchRatios);
  // Needs at least one keystroke, so the typed queries must include a text of three or more
  // characters.
  out.slowestKeyMs = *std::max_element(ours.begin(), ours.end());
  find.close();
  window->close();
  return {};
}

}  // namespace bench
