#include "store/database_file.h"

#include <QFileInfo>

#include "store/connection.h"
#include "store/database_file_private.h"
#include "store/errors.h"

namespace store {
namespace {

// Steps the online backup to its end. The source may be busy for a moment while another
// program commits; the target's own busy wait covers locks on the target.
int runBackup(sqlite3* from, sqlite3* to) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) return errorFromSqlite(to, sqlite3_errcode(to));
  int rc = SQLITE_OK;
  for (int waited = 0;; waited += 50) {
    rc = sqlite3_backup_step(backup, -1);
    if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= kBusyTimeoutMs) break;
    sqlite3_sleep(50);
  }
  const int finished = sqlite3_backup_finish(backup);
  if (rc == SQLITE_DONE) rc = finished;
  return rc == SQLITE_OK || rc == SQLITE_DONE ? errNone : errorFromSqlite(to, rc);
}

// Whether PATH has a hot journal: a write that a stopped program left half done, which only a
// connection that may write can roll back. Told without a key: the engine looks at the journal
// before it reads a page.
bool hasHotJournal(const QString& path) {
  if (!QFileInfo::exists(path + QStringLiteral("-journal"))) return false;
  sqlite3* db = nullptr;
  ConnectionCloser close(db);
  if (openConnection(path, SQLITE_OPEN_READONLY, {}, db) != errNone) return false;
  sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  return sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
}

// Opens PATH read-only after rolling back an interrupted write, as the next writer would, so
// that a reader sees the last committed state rather than a refusal.
int openForReading(const QString& path, const QString& password, sqlite3*& db) {
  bool rolledBack = false;
  rollBackInterruptedWrite(path, rolledBack);
  return openReadableConnection(path, SQLITE_OPEN_READONLY, password, db);
}

}  // namespace

int rollBackInterruptedWrite(const QString& path, bool& rolledBack) {
  rolledBack = false;
  if (!hasHotJournal(path)) return errNone;
  {
    // Without a key as well: the journal holds the pages as they are stored, encrypted or
    // not. For an encrypted file the schema read fails, but only after the roll-back.
    sqlite3* db = nullptr;
    ConnectionCloser close(db);
    const int error = openConnection(path, SQLITE_OPEN_READWRITE, {}, db);
    if (error != errNone) return error;
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (hasHotJournal(path)) return errDatabaseReadOnly;
  rolledBack = true;
  return errNone;
}

int copyDatabase(const QString& source, const QString& target, const QString& password) {
  sqlite3* from = nullptr;
  ConnectionCloser closeFrom(from);
  int error = openForReading(source, password, from);
  if (error != errNone) return error;
  sqlite3* to = nullptr;
  ConnectionCloser closeTo(to);
  const bool existing = QFileInfo::exists(target);
  error = existing
              ? openReadableConnection(target, SQLITE_OPEN_READWRITE, password, to)
              : openConnection(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, password, to);
  if (error != errNone) return error;
  return runBackup(from, to);
}

bool isPlainDatabase(const QString& path) {
  sqlite3* db = nullptr;
  ConnectionCloser close(db);
  return openForReading(path, {}, db) == errNone;
}

int runIntegrityCheck(sqlite3* db, const char* schema, QStringList& problems) {
  problems.clear();
  SqlStatement statement;
  int rc = statement.prepare(db, QStringLiteral("PRAGMA %1.integrity_check").arg(schema));
  QStringList lines;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = statement.step();
    if (rc == SQLITE_ROW) lines << statement.value(0).toString();
  }
  if (rc != SQLITE_DONE) return errorFromSqlite(db, rc);
  if (lines != QStringList{"ok"}) problems = lines;
  return errNone;
}

int checkIntegrity(const QString& path, const QString& password, QStringList& problems) {
  problems.clear();
  sqlite3* db = nullptr;
  ConnectionCloser close(db);
  const int error = openForReading(path, password, db);
  return error != errNone ? error : runIntegrityCheck(db, "main", problems);
}

int readTableColumns(const QString& path, const QString& password,
                     QMap<QString, QStringList>& tables) {
  tables.clear();
  sqlite3* db = nullptr;
  ConnectionCloser close(db);
  int error = openForReading(path, password, db);
  if (error != errNone) return error;
  SqlStatement names;
  int rc = names.prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = names.step();
    if (rc == SQLITE_ROW) tables.insert(names.value(0).toString(), {});
  }
  if (rc != SQLITE_DONE) return errorFromSqlite(db, rc);
  for (auto it = tables.begin(); it != tables.end(); ++it) {
    // The columns as the engine declares them, from a statement that reads no row.
    const QString quoted = '"' + QString(it.key()).replace('"', "\"\"") + '"';
    SqlStatement columns;
    rc = columns.prepare(db, "SELECT * FROM " + quoted + " LIMIT 0");
    if (rc != SQLITE_OK) return errorFromSqlite(db, rc);
    for (int column = 0; column < columns.columnCount(); ++column)
      it.value() << columns.columnName(column);
  }
  return errNone;
}

int probeWriteLock(const QString& path, const QString& password) {
  sqlite3* db = nullptr;
  ConnectionCloser close(db);
  int error = openReadableConnection(path, SQLITE_OPEN_READWRITE, password, db);
  if (error == errNone) error = executeStatement(db, "BEGIN EXCLUSIVE");
  if (error == errNone) error = executeStatement(db, "ROLLBACK");
  return error;
}

}  // namespace store
