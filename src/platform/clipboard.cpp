#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {
namespace {

class SystemClipboard : public Clipboard {
 public:
  void clear() override { QGuiApplication::clipboard()->clear(); }
  void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
  QString text() const override { return QGuiApplication::clipboard()->text(); }
};

Clipboard* replacementClipboard = nullptr;

}  // namespace

Clipboard& clipboard() {
  static SystemClipboard system;
  return replacementClipboard ? *replacementClipboard : system;
}

void setClipboard(Clipboard* replacement) { replacementClipboard = replacement; }

void RecordingClipboard::clear() {
  content.clear();
  operations << QStringLiteral("clear");
}

void RecordingClipboard::setText(const QString& text) {
  content = text;
  operations << QStringLiteral("set:") + text;
}

}  // namespace platform
