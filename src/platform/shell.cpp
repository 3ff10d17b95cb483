#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace platform {
namespace {

// Hands the target to the desktop's handler for its kind of address.
class DesktopShell : public Shell {
 public:
  bool open(const QString& target) override {
    if (target.isEmpty()) return false;
    const QUrl url = QDir::isAbsolutePath(target) ? QUrl::fromLocalFile(target)
                                                  : QUrl(target, QUrl::TolerantMode);
    return url.isValid() && QDesktopServices::openUrl(url);
  }
};

Shell* replacementShell = nullptr;

}  // namespace

Shell& shell() {
  static DesktopShell desktop;
  return replacementShell ? *replacementShell : desktop;
}

void setShell(Shell* replacement) { replacementShell = replacement; }

bool RecordingShell::open(const QString& target) {
  opened.append(target);
  return true;
}

}  // namespace platform
