#pragma once

#include <QString>
#include <QStringList>

// Opening an address or a file with the handler the desktop associates with it. No command
// line is ever built from the text; tests replace the opener with a recorder.
namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Returns true when the desktop accepted the request.
  virtual bool open(const QString& target) = 0;
};

Shell& shell();
// Replaces the shell (tests); nullptr restores the desktop's.
void setShell(Shell* replacement);

// Records what would have been opened, and opens nothing.
class RecordingShell : public Shell {
 public:
  bool open(const QString& target) override;
  QStringList opened;
};

}  // namespace platform
