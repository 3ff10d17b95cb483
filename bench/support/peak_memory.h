#pragma once

class QWidget;

// What both measured programs report once their window is on screen.
namespace bench {

// The process's peak resident memory (VmHWM), MiB.
double peakResidentMiB();

// Waits until WINDOW is exposed and the events its showing queued are handled, then writes
// "READY <peak MiB>" on standard output for the driver. False when it never showed.
bool reportWhenShown(QWidget* window);

}  // namespace bench
