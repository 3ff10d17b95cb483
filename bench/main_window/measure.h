#pragma once

#include <QString>

// One benchmark run on a book of a given size, in a process of its own so that its peak
// memory is its own.
namespace bench {

struct Measures {
  int references = 0;
  double generateMs = 0;         // making the book (not part of the program)
  double startMs = 0;            // start-up sequence until the main window is on screen
  double fillMs = 0;             // refilling the reference list through the store
  double selectMs = 0;           // showing a reference: the three queries and the display
  double writeBackMs = 0;        // writing an edited record back (the DropDown write-back)
  double rawListMs = 0;          // the engine alone: every reference name
  double rawSelectMs = 0;        // the engine alone: the three keyed selects of one reference
  double rawWriteMs = 0;         // the engine alone: the two row updates of a write-back
  double peakMiB = 0;            // the process's peak resident memory
  bool writeBackStored = false;  // the edited text was found in the file afterwards
};

// Generates a book of COUNT references in a temporary folder and measures the main window on
// it. Returns an empty text, or what went wrong.
QString measure(int count, Measures& out);

// One line for the parent process, and the way back.
QString toLine(const Measures& measures);
bool fromLine(const QString& line, Measures& measures);

}  // namespace bench
