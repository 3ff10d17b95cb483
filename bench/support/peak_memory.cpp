/*
 * Handles events until a window is exposed, then prints the process's memory peak as the line its
 * driver waits for.
 */
#include "peak_memory.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace bench {

double peakResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))  // in kB
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  }
  return 0;
}

bool reportWhenShown(QWidget* window) {
  const QDeadlineTimer deadline(60000);
  while (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) {
    if (deadline.hasExpired()) return false;
    // No event loop runs yet, so the exposure can arrive only through this call.
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QApplication::processEvents();
  std::printf("READY %.2f\n", peakResidentMiB());
  // Output to a pipe is buffered; without the flush the line could wait until the process exits.
  std::fflush(stdout);
  return true;
}

}  // namespace bench
