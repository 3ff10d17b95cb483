/*
 * Shows a message through a replaceable service whose default is a modal Qt box with a single OK
 * button.
 */
#include "platform/system_message.h"

#include <QMessageBox>

#include "platform/service.h"

namespace platform {
namespace {

class PlatformMessages : public SystemMessages {
 public:
  void show(const QString& caption, const QString& text, MessageIcon icon) override {
    QMessageBox box(
        icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information, caption,
        text, QMessageBox::Ok);
    // Blocks the caller in a nested event loop, so timers and queued events still run meanwhile.
    box.exec();
  }
};

}  // namespace

void systemMessage(const QString& caption, const QString& text, MessageIcon icon) {
  static PlatformMessages platformMessages;
  activeService<SystemMessages>(platformMessages).show(caption, text, icon);
}

}  // namespace platform
