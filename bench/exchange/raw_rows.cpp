/*
 * Goes to SQLite directly, with no store code in between, and either decodes the rows of a fixed
 * list of tables or copies them to a second database. Both functions walk that list in the same
 * order, on connections they open and close themselves, and pass the values through QString, so
 * text conversion counts in both times. The copy keeps one transaction open across the tables: all
 * its rows land, or none.
 */
#include "raw_rows.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QList>

namespace bench {
namespace {

// The names are pasted into the SQL, since a table name cannot be a bound parameter, so they must
// stay fixed literals.
const char* const kTables[] = {"clientesRef", "clientesRefData", "clientesRefCom",
                               "clientesRefComData"};

sqlite3* open(const QString& path) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    // SQLite can hand out a handle even when opening fails, and it must still be closed.
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace

qint64 rawReadBook(const QString& path) {
  sqlite3* db = open(path);
  qint64 rows = 0;
  for (const char* table : kTables) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY rowid";
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const QString value =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column));
        Q_UNUSED(value);
      }
      ++rows;
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

qint64 rawInsertBook(const QString& from, const QString& to) {
  sqlite3* source = open(from);
  sqlite3* target = open(to);
  qint64 rows = 0;
  bool ok =
      source && target && sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const char* table : kTables) {
    if (!ok) break;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(source, (QByteArray("SELECT * FROM ") + table).constData(), -1, &read,
                       nullptr);
    // The source's column count sizes the insert: three columns give "VALUES (?, ?, ?)". The
    // target's table must have the same columns in the same order.
    const int columns = sqlite3_column_count(read);
    QList<QByteArray> marks(columns, "?");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        target,
        (QByteArray("INSERT INTO ") + table + " VALUES (" + marks.join(", ") + ")").constData(), -1,
        &insert, nullptr);
    while (ok && sqlite3_step(read) == SQLITE_ROW) {
      for (int column = 0; column < columns; ++column) {
        // Through text, as the rows come from a file.
        const QByteArray value =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, column)),
                              sqlite3_column_bytes(read, column))
                .toUtf8();
        // Columns count from 0 but parameters from 1. SQLITE_TRANSIENT makes SQLite copy the
        // bytes, since the value dies at the end of this turn.
        sqlite3_bind_text(insert, column + 1, value.constData(), int(value.size()),
                          SQLITE_TRANSIENT);
      }
      ok = sqlite3_step(insert) == SQLITE_DONE;
      // A stepped statement must be reset before it takes new values.
      sqlite3_reset(insert);
      ++rows;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(insert);
  }
  // After a failed insert COMMIT is skipped, and closing the target rolls its open transaction
  // back.
  ok = ok && sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(source);
  sqlite3_close(target);
  return ok ? rows : -1;
}

}  // namespace bench
