#pragma once

#include <QString>
#include <QStringList>

// The system clipboard, plain text only. Tests replace it with a recorder, so nothing they
// copy leaves the process.
namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void clear() = 0;
  virtual void setText(const QString& text) = 0;
  // The clipboard's content as plain text; empty when it holds no text.
  virtual QString text() const = 0;
};

Clipboard& clipboard();
// Replaces the clipboard (tests); nullptr restores the system's.
void setClipboard(Clipboard* replacement);

// Keeps the text in memory and records each operation ("clear", "set:<text>").
class RecordingClipboard : public Clipboard {
 public:
  void clear() override;
  void setText(const QString& text) override;
  QString text() const override { return content; }

  QString content;
  QStringList operations;
};

}  // namespace platform
