#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "store/statements.h"

// Workspace, Database and Recordset over SQLCipher, offering exactly the operations the
// program uses. Every operation returns an error number (store::Error, 0 = success) and never
// throws; an operation on a closed object fails with errDatabaseNotOpen or errNoCurrentRecord.
namespace store {

class Recordset;
class Query;

class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool isOpen() const;
  // Opens RECORDSET on the statement, positioned on its first row (or at EOF).
  int OpenRecordset(const Statement& statement, Recordset& recordset);
  // The text of COLUMN in every row STATEMENT selects, in order, leaving out Null and empty
  // texts: what a list shows. Straight into strings, so a whole book's names come at once.
  // On failure TEXTS holds the rows read before it.
  int readTexts(const Statement& statement, const QString& column, QStringList& texts);
  // Carries out a data-definition statement ("CREATE TABLE ...", Memo meaning TEXT).
  int Execute(const QString& statementText);
  // Whether a table of that name exists (case-insensitive, as the engine names them).
  bool hasTable(const QString& table);
  // The names of TABLE's columns; none when the table does not exist or cannot be read.
  QStringList columnNames(const QString& table);
  // Runs STEPS (which return an error number) as one transaction: kept when they all
  // succeed, undone when one fails, so several rows are written together or not at all.
  // Called inside another transaction's steps, it joins that transaction.
  int inTransaction(const std::function<int()>& steps);
  // Runs STEPS with the page cache held to SIZE (pages, or kibibytes when negative), the
  // connection's own size back afterwards: for work that reads much once.
  int withCacheSize(int size, const std::function<int()>& steps);
  void Close();

  struct Impl;

 private:
  friend class Workspace;
  friend class Recordset;
  friend class Query;
  std::shared_ptr<Impl> d;
};

class Workspace {
 public:
  // Opens an existing database file for reading and writing, shared with other programs.
  // CONNECT is the connect string "Ms Access; pwd=..."; an empty password means a plain file.
  // A file that is missing fails with errFileNotFound and is never created.
  int OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString& connect,
                   Database& database);
};

// The one workspace the program opens its database through.
Workspace& defaultWorkspace();

// The connect string for a password: "Ms Access; pwd=" followed by the password.
QString connectString(const QString& password);

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool isOpen() const;
  // True after the last row, at once for an empty result, and for a closed recordset.
  bool isEOF() const;
  int MoveNext();
  // The value of a column of the current row; a null QVariant for Null, no row or no column.
  QVariant value(const QString& column) const;
  // The column's value as text; fails (OUT unchanged) for Null, no row or no column.
  int text(const QString& column, QString& out) const;
  // Sets a column of the row being edited or added; a null QVariant means no value.
  int setValue(const QString& column, const QVariant& value);
  int Edit();
  int AddNew();
  // Writes the edited or added row in one atomic statement.
  int Update();
  // Deletes the current row.
  int Delete();
  void Close();

  struct Impl;

 private:
  friend class Database;
  std::unique_ptr<Impl> d;
};

}  // namespace store
