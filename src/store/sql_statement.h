#pragma once

// Private to the store (and its test support): a prepared SQLite statement that binds by
// position and finalizes itself. Keeps the SQLCipher header out of the public headers.
#include <sqlcipher/sqlite3.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace store {

class SqlStatement {
 public:
  SqlStatement() = default;
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Prepares exactly one statement and binds PARAMS in order. Returns an SQLite result code;
  // text after the first statement (other than blanks and a ';') is refused as SQLITE_ERROR.
  int prepare(sqlite3* db, const QString& text, const QVariantList& params = {});
  // Prepares exactly one statement whose values come later, through rebind.
  int prepareUnbound(sqlite3* db, const QString& text);
  // Back to the start with new values in place of the old ones.
  int rebind(const QVariantList& params);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  void finalize();

  bool isPrepared() const { return m_stmt != nullptr; }
  int columnCount() const;
  QString columnName(int column) const;
  // The column of the current row by its storage class: qlonglong, double, QString,
  // QByteArray, or a null QVariant for Null.
  QVariant value(int column) const;
  QVariantList row() const;
  // The column of the current row as text (see textOf).
  QString text(int column) const;
  sqlite3_stmt* handle() const { return m_stmt; }

 private:
  int bind(const QVariantList& params);
  sqlite3_stmt* m_stmt = nullptr;
};

// A stored value as text: a real number in the engine's own text form, a blob's bytes taken
// as UTF-8, Null as the empty text.
QString textOf(const QVariant& value);

}  // namespace store
