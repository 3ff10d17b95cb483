#pragma once

#include <QString>

// The platform's own message box, for the messages shown before the program's own windows
// can be.
namespace platform {

enum class MessageIcon { Critical, Information };

class SystemMessages {
 public:
  virtual ~SystemMessages() = default;
  // Shows the message and returns when the user has closed it.
  virtual void show(const QString& caption, const QString& text, MessageIcon icon) = 0;
};

// Through the platform's message box, or the stand-in a test put in its place.
void systemMessage(const QString& caption, const QString& text, MessageIcon icon);

}  // namespace platform
