#pragma once

#include <QString>

// The system clipboard, plain text only.
namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void clear() = 0;
  virtual void setText(const QString& text) = 0;
  // The clipboard's content as plain text; empty when it holds no text.
  virtual QString text() const = 0;
};

// The system's clipboard, or the stand-in a test put in its place (platform/service.h).
Clipboard& clipboard();

}  // namespace platform
