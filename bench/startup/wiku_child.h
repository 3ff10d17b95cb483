#pragma once

#include <QString>

// One measured start of wiKu: the start-up sequence in the program folder FOLDER, as the
// program runs it, reported once the main window is on screen. Needs the QApplication.
namespace bench {

int runWiku(const QString& folder);

}  // namespace bench
