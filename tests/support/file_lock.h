#pragma once

#include <QString>

struct sqlite3;

namespace testsupport {

// Another program holding the database file while it lives: with "BEGIN IMMEDIATE" its write
// lock (reads go on, writes are refused), with "BEGIN EXCLUSIVE" reads are refused too.
class FileLock {
 public:
  explicit FileLock(const QString& file, const char* begin = "BEGIN IMMEDIATE",
                    const QString& password = {});
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Lets go before the end of its life.
  void release();

  bool locked = false;

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace testsupport
