#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "platform/service.h"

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

}  // namespace

Shell& shell() {
  static DesktopShell desktop;
  return activeService<Shell>(desktop);
}

}  // namespace platform
