#pragma once

#include <QLockFile>
#include <QString>

// The lock file beside the database that a running wiKu holds, so that the maintenance tool
// does not replace or rewrite the file under it. A QLockFile: a lock whose process has ended,
// or one that names no process (its process was stopped before it wrote it), counts as free, so
// a crash leaves no lasting lock.
namespace maintenance {

QString lockFilePath(const QString& database);

class ProgramLock {
 public:
  explicit ProgramLock(const QString& database);
  // Takes the lock at once or not at all.
  bool tryAcquire();
  // Who holds the lock, for a message: "process 1234 (wiKu) on host".
  QString holder() const;

 private:
  // The lock file is there, but names no process (empty, or not a lock file's lines).
  bool namesNoProcess() const;

  QLockFile m_file;
};

// wiKu's own lock, held until the program ends. False, with the holder in WHY, when another
// process has it; the program then runs without it.
bool holdWhileRunning(const QString& database, QString& why);

}  // namespace maintenance
