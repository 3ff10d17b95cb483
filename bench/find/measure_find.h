#pragma once

#include <QByteArray>
#include <QString>

// The two runs of the find benchmark, each in a fresh process on a generated book.
namespace bench {

// The first start on a book without an index: the start-up's peak memory when the window is on
// screen, then the index built by the idle-time upkeep while the window runs.
struct FirstStart {
  double shownMiB = 0;       // peak resident memory when the main window is on screen
  double buildMs = 0;        // from the window on screen until the index is complete
  double longestStepMs = 0;  // the longest the window waited for one turn of its event loop
  double builtMiB = 0;       // peak resident memory once the index is complete
};

// A later start, the index in place: every keystroke of the typed queries that leaves three
// or more characters, timed from the key to the results painted, then the window's search of
// the same text alone, and the engine's raw full-text query of the same words.
struct Searches {
  double shownMiB = 0;
  int keystrokes = 0;
  double keyMs = 0;        // median, key to results shown
  double searchMs = 0;     // median, the window's search alone
  double rawMs = 0;        // median, the raw query
  double ratio = 0;        // median of each keystroke's time over its raw query's
  double searchRatio = 0;  // median of each search's time over its raw query's
  double slowestKeyMs = 0;
  double searchedMiB = 0;  // peak resident memory after a first pass of the searches alone
};

// The book's password: kBookPassword when WIKU_BENCH_ENCRYPTED is set, else none.
QByteArray bookPassword();

QString measureFirstStart(const QString& folder, FirstStart& out);
QString measureSearches(const QString& folder, Searches& out);

}  // namespace bench
