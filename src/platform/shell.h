#pragma once

#include <QString>

// Opening an address or a file with the handler the desktop associates with it. No command
// line is ever built from the text.
namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Returns true when the desktop accepted the request.
  virtual bool open(const QString& target) = 0;
};

// The desktop's opener, or the stand-in a test put in its place (platform/service.h).
Shell& shell();

}  // namespace platform
