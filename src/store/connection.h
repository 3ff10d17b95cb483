#pragma once

// Private to the store: one SQLCipher connection and what every connection the store opens
// carries (key, busy wait, the program's own text function and collation).
#include <vector>

#include "store/dao.h"
#include "store/sql_statement.h"

namespace store {

// The name-equality function and the text order the store's queries use. Registered on each
// connection, never referenced by the schema, so other tools can still use the file.
inline constexpr const char* kUpperFunction = "wiku_upper";
inline constexpr const char* kLocaleCollation = "wiku_locale";

// How long a statement waits for another program's lock before it fails with errLocked.
inline constexpr int kBusyTimeoutMs = 2000;

struct Database::Impl {
  sqlite3* db = nullptr;
  // Open recordsets on this connection; closing the database releases them first.
  std::vector<Recordset::Impl*> recordsets;
  ~Impl();
  void close();
};

// Opens PATH with the SQLite FLAGS, applies the key (empty password = plain file), the busy
// wait and the program's text function and collation. On failure DB is null.
int openConnection(const QString& path, int flags, const QString& password, sqlite3*& db);

// openConnection, then reads the schema, so that a wrong password or a file that is no
// database fails here rather than at the first statement.
int openReadableConnection(const QString& path, int flags, const QString& password, sqlite3*& db);

// Closes the connection when it goes out of scope.
class ConnectionCloser {
 public:
  explicit ConnectionCloser(sqlite3*& db) : m_db(db) {}
  ~ConnectionCloser() {
    sqlite3_close(m_db);
    m_db = nullptr;
  }
  ConnectionCloser(const ConnectionCloser&) = delete;
  ConnectionCloser& operator=(const ConnectionCloser&) = delete;

 private:
  sqlite3*& m_db;
};

// The store error number of an SQLite result code (with the connection's message for the
// plain SQLITE_ERROR, which covers missing tables and columns).
int errorFromSqlite(sqlite3* db, int rc);

// Runs one statement to its end.
int executeStatement(sqlite3* db, const QString& text, const QVariantList& params = {});

void registerTextFunctions(sqlite3* db);

}  // namespace store
