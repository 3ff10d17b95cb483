#include "wiku_child.h"

#include <QStandardPaths>

#include "app/startup.h"
#include "peak_memory.h"
#include "platform/service.h"
#include "platform/system.h"
#include "windows/main/frmWiku.h"

namespace bench {
namespace {

// The program placed in the book's folder.
class ProgramPlacedIn : public platform::ProgramLocation {
 public:
  explicit ProgramPlacedIn(QString folder) : m_folder(std::move(folder)) {
    platform::replaceService<platform::ProgramLocation>(this);
  }
  ~ProgramPlacedIn() override { platform::replaceService<platform::ProgramLocation>(nullptr); }
  QString programFolder() const override { return m_folder; }

 private:
  QString m_folder;
};

}  // namespace

int runWiku(const QString& folder) {
  const ProgramPlacedIn placed(folder);
  // The per-user settings stay out of the user's own configuration.
  QStandardPaths::setTestModeEnabled(true);
  if (!modMain::subStartup() || modMain::mainWindow() == nullptr) return 1;
  return reportWhenShown(modMain::mainWindow()) ? 0 : 1;
}

}  // namespace bench
