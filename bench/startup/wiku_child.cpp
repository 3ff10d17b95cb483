#include "wiku_child.h"

#include <QStandardPaths>

#include "app/startup.h"
#include "peak_memory.h"
#include "program_placed_in.h"
#include "windows/main/frmWiku.h"

namespace bench {

int runWiku(const QString& folder) {
  const ProgramPlacedIn placed(folder);
  // The per-user settings stay out of the user's own configuration.
  QStandardPaths::setTestModeEnabled(true);
  if (!modMain::subStartup() || modMain::mainWindow() == nullptr) return 1;
  return reportWhenShown(modMain::mainWindow()) ? 0 : 1;
}

}  // namespace bench
