#include "platform/system_message.h"

#include <QMessageBox>

namespace platform {
namespace {

struct Recorder {
  bool on = false;
  QStringList messages;
};

Recorder& recorder() {
  static Recorder instance;
  return instance;
}

}  // namespace

void systemMessage(const QString& caption, const QString& text, MessageIcon icon) {
  if (recorder().on) {
    recorder().messages.append(caption + QLatin1Char('|') + text);
    return;
  }
  QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical
                                                : QMessageBox::Information,
                  caption, text, QMessageBox::Ok);
  box.exec();
}

void recordSystemMessages(bool on) {
  recorder().on = on;
  if (on) recorder().messages.clear();
}

QStringList recordedSystemMessages() { return recorder().messages; }

}  // namespace platform
