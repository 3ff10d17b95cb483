#pragma once

// Private to the store: what the operations on whole database files share.
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>

namespace store {

// Runs the engine's integrity check on the database SCHEMA ("main", or an attached one) of DB;
// PROBLEMS receives the lines it reports when it does not answer "ok".
int runIntegrityCheck(sqlite3* db, const char* schema, QStringList& problems);

// A new file that has no name in its folder until it is whole, so that a program stopped while
// writing it leaves nothing behind (never part of a plain copy of an encrypted book). The
// engine opens it by uri() on a connection opened with SQLITE_OPEN_URI.
class UnnamedFile {
 public:
  // In FOLDER; not open where the folder's file system cannot hold a file without a name.
  explicit UnnamedFile(const QString& folder);
  // An unplaced file goes with its last descriptor.
  ~UnnamedFile();
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  bool isOpen() const { return m_fd >= 0; }
  QString uri() const;
  // Gives the file PERMISSIONS and puts it in TARGET's place in one step, by way of the free
  // name THROUGH beside it: a link cannot replace a file, a rename can.
  int placeAt(const QString& target, const QString& through, QFile::Permissions permissions);

 private:
  QString openFilePath() const;

  int m_fd = -1;
};

}  // namespace store
