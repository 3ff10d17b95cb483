#include "store/database_file.h"

#include <QFileInfo>

#include "store/connection.h"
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

}  // namespace

int copyDatabase(const QString& source, const QString& target, const QString& password) {
  sqlite3* from = nullptr;
  ConnectionCloser closeFrom(from);
  int error = openReadableConnection(source, SQLITE_OPEN_READONLY, password, from);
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
  return openReadableConnection(path, SQLITE_OPEN_READONLY, {}, db) == errNone;
}

int checkIntegrity(const QString& path, const QString& password, QStringList& problems) {
  problems.clear();
  sqlite3* db = nullptr;
  ConnectionCloser close(db);
  int error = openReadableConnection(path, SQLITE_OPEN_READONLY, password, db);
  if (error != errNone) return error;
  SqlStatement statement;
  int rc = statement.prepare(db, "PRAGMA integrity_check");
  QStringList lines;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = statement.step();
    if (rc == SQLITE_ROW) lines << statement.value(0).toString();
  }
  if (rc != SQLITE_DONE) return errorFromSqlite(db, rc);
  if (lines != QStringList{"ok"}) problems = lines;
  return errNone;
}

int readTableColumns(const QString& path, const QString& password,
                     QMap<QString, QStringList>& tables) {
  tables.clear();
  sqlite3* db = nullptr;
  ConnectionCloser close(db);
  int error = openReadableConnection(path, SQLITE_OPEN_READONLY, password, db);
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
