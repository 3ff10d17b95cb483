#pragma once

#include <QString>

class QWidget;

// Small services of the system: beep, the date label text, the program folder, file modes.
namespace platform {

void beep();
// Today as "dd.mmm.yyyy": two-digit day, the locale's short month name, four-digit year.
QString todayText();
// The folder that holds the program file.
QString programFolder();

// Where the program lives; tests place it in a folder of their own (platform/service.h).
class ProgramLocation {
 public:
  virtual ~ProgramLocation() = default;
  virtual QString programFolder() const = 0;
};

// Makes FILE writable by its owner. Returns 0, or 53 when the file does not exist.
int resetFileAttributes(const QString& file);

}  // namespace platform
