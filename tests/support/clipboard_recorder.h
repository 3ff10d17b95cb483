#pragma once

#include <QString>
#include <QStringList>

#include "platform/clipboard.h"
#include "support/stand_ins.h"

namespace testsupport {

// Keeps the clipboard's text in memory and records each operation ("clear", "set:<text>").
class ClipboardRecorder : public StandIn<platform::Clipboard> {
 public:
  void clear() override {
    content.clear();
    operations << QStringLiteral("clear");
  }
  void setText(const QString& text) override {
    content = text;
    operations << QStringLiteral("set:") + text;
  }
  QString text() const override { return content; }

  QString content;
  QStringList operations;
};

}  // namespace testsupport
