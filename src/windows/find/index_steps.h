#pragma once

#include <QtGlobal>

namespace store {
class Finder;
}

// Brings the changes queued for the find index in a step at a time, in the program's idle
// moments: each step takes as many companies as fit in about 40 ms by the last step's pace, so
// that typing stays smooth while as few steps as possible (each one a commit) take a first
// index or a large import in.
class IndexSteps {
 public:
  // One step; MORE tells whether changes are still queued.
  int step(store::Finder& finder, bool* more);

 private:
  static constexpr qint64 kFewestPerStep = 20;
  qint64 m_perStep = kFewestPerStep;
};
