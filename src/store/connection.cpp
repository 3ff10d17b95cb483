#include "store/connection.h"

#include <QFile>

#include "store/errors.h"
#include "store/recordset_impl.h"

namespace store {

Database::Impl::~Impl() {
  close();
}

void Database::Impl::close() {
  // Statements must be finalized before the connection can close.
  while (!recordsets.empty()) recordsets.back()->release();
  if (db) sqlite3_close(db);
  db = nullptr;
}

namespace {

// By default each connection sets aside room for a hundred pages at its first read and
// writes into all of it (over 400 KiB for pages of 4 KiB), though a program that reads a
// few records keeps a few pages. Taken one by one as they are read, pages cost only what is
// read. The engine's count of the memory it holds, which nothing here reads, would take a
// lock at every allocation: a full-text search makes one or more for each row it finds.
// Must come before the engine's first use; later it changes nothing.
void configureEngine() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  Q_UNUSED(configured);
}

}  // namespace

int openConnection(const QString& path, int flags, const QString& password, sqlite3*& db) {
  configureEngine();
  db = nullptr;
  const QByteArray file = QFile::encodeName(path);
  // Each connection is used by the thread that opened it alone: the engine need not lock it
  // at every call (several for each row read).
  int rc = sqlite3_open_v2(file.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK && !password.isEmpty()) {
    const QByteArray key = password.toUtf8();
    rc = sqlite3_key(db, key.constData(), int(key.size()));
  }
  if (rc != SQLITE_OK) {
    const int error = errorFromSqlite(db, rc);
    sqlite3_close(db);
    db = nullptr;
    return error;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  registerTextFunctions(db);
  return errNone;
}

int openReadableConnection(const QString& path, int flags, const QString& password, sqlite3*& db) {
  int error = openConnection(path, flags, password, db);
  if (error == errNone) error = executeStatement(db, "SELECT count(*) FROM sqlite_master");
  if (error != errNone) {
    sqlite3_close(db);
    db = nullptr;
  }
  return error;
}

int errorFromSqlite(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return errNone;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return errLocked;
    case SQLITE_READONLY:
      return errDatabaseReadOnly;
    case SQLITE_FULL:
      return errDiskFull;
    case SQLITE_IOERR:
      return errDiskIo;
    case SQLITE_NOTADB:
      return errNotADatabase;
    case SQLITE_CORRUPT:
      return errCorrupt;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return errFileNotOpenable;
    case SQLITE_ERROR: {
      // Plain errors carry their cause only in the message text.
      const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
      if (message.startsWith(QLatin1String("no such table"))) return errTableNotFound;
      if (message.startsWith(QLatin1String("no such column"))) return errNoSuchColumn;
      if (message.contains(QLatin1String("already exists"))) return errTableExists;
      return errStatement;
    }
    default:
      return errStatement;
  }
}

int executeStatement(sqlite3* db, const QString& text, const QVariantList& params) {
  SqlStatement statement;
  int rc = statement.prepare(db, text, params);
  if (rc == SQLITE_OK) {
    do rc = statement.step();
    while (rc == SQLITE_ROW);
  }
  return rc == SQLITE_DONE ? errNone : errorFromSqlite(db, rc);
}

}  // namespace store
