#pragma once

class frmWiku;

// What Ctrl+F in the main window does, and the index's upkeep while the program runs.
namespace findwindow {

// Writes MAIN's pending edits back (a refusal is told and nothing opens), opens the find window
// over it and shows the company chosen there, switching the book when it is the other one's.
// A server's index that is missing and that this login may not make is told instead.
void open(frmWiku& main);

// Brings the changes queued for the find index in, a few companies at a time in the
// program's idle moments, until none is left: a book's first index is built this way without
// keeping the person waiting. Books on a server are looked at again every few seconds for
// the changes of other people, so that a login that may only read finds them too.
void startUpkeep();

}  // namespace findwindow
