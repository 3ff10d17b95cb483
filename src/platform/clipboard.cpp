/*
 * Hands each clipboard call to Qt's own clipboard, looked up anew each time, so a QGuiApplication
 * must exist first. One static instance is what activeService gets to choose from.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/service.h"

namespace platform {
namespace {

class SystemClipboard : public Clipboard {
 public:
  void clear() override { QGuiApplication::clipboard()->clear(); }
  void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
  QString text() const override { return QGuiApplication::clipboard()->text(); }
};

}  // namespace

Clipboard& clipboard() {
  static SystemClipboard system;
  return activeService<Clipboard>(system);
}

}  // namespace platform
