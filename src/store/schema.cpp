#include "store/schema.h"

#include <QFile>
#include <QFileInfo>

#include "store/book.h"
#include "store/connection.h"
#include "store/errors.h"
#include "store/statements.h"

namespace store {
namespace {

// The index on each book table's key columns, made only when missing.
QStringList bookIndexes() {
  QStringList statements;
  for (const QString prefix : {"clientes", "fornecedores"}) {
    const Book book(prefix);
    for (const BookTable& bookTable : bookTables()) {
      const QString table = book.table(bookTable.suffix);
      QStringList indexed;
      for (const QString& key : bookTable.keys) indexed << key + " COLLATE NOCASE";
      statements << QString("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%3)")
                        .arg(table, bookTable.keys.join('_'), indexed.join(", "));
    }
  }
  return statements;
}

// Plain declared types and the built-in NOCASE collation only: other tools must be able to
// read and write every table and index. Each table has one index on its key columns.
QStringList schemaStatements() {
  QStringList statements;
  for (const QString prefix : {"clientes", "fornecedores"}) {
    const Book book(prefix);
    for (const BookTable& bookTable : bookTables()) {
      QStringList columns;
      for (const QString& column : bookTable.keys + bookTable.fields) columns << column + " TEXT";
      statements
          << QString("CREATE TABLE %1 (%2)").arg(book.table(bookTable.suffix), columns.join(", "));
    }
  }
  statements << bookIndexes();
  statements << "CREATE TABLE abcSystem "
                "(wiKuLanguage TEXT, wiKuLeft INTEGER, wiKuTop INTEGER, wiKuSource TEXT)";
  return statements;
}

int fillDatabase(sqlite3* db) {
  int error = executeStatement(db, "BEGIN");
  for (const QString& statement : schemaStatements()) {
    if (error == errNone) error = executeStatement(db, statement);
  }
  if (error == errNone) {
    error = executeStatement(db,
                             "INSERT INTO abcSystem (wiKuLanguage, wiKuLeft, wiKuTop, wiKuSource) "
                             "VALUES (NULL, ?, ?, 'clientes')",
                             {kDefaultWindowLeft, kDefaultWindowTop});
  }
  if (error == errNone) error = executeStatement(db, "COMMIT");
  if (error != errNone) executeStatement(db, "ROLLBACK");
  return error;
}

}  // namespace

void createMissingIndexes(Database& database) {
  // One transaction: a file another program holds locked costs one wait, not one per index.
  if (database.Execute("BEGIN") != errNone) return;
  for (const QString& statement : bookIndexes() + memoIndexCreation()) {
    const int error = database.Execute(statement);
    // A table that lacks its key column only goes without its index.
    if (error == errLocked || error == errDatabaseReadOnly || error == errDiskFull ||
        error == errDiskIo) {
      database.Execute("ROLLBACK");
      return;
    }
  }
  database.Execute("COMMIT");
}

int createDatabase(const QString& path, const QString& password) {
  const QFileInfo info(path);
  if (info.exists() || info.isSymLink()) return errFileNotOpenable;
  // Creating the file exclusively first means an existing one is never opened or changed,
  // even when it appears after the check above.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    return file.error() == QFileDevice::PermissionsError ? errDatabaseReadOnly : errFileNotOpenable;
  }
  file.close();
  sqlite3* db = nullptr;
  int error = openConnection(path, SQLITE_OPEN_READWRITE, password, db);
  if (error == errNone) error = fillDatabase(db);
  sqlite3_close(db);
  if (error != errNone) QFile::remove(path);
  return error;
}

}  // namespace store
