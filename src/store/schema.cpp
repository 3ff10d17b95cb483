#include "store/schema.h"

#include <QFile>
#include <QFileInfo>

#include "store/connection.h"
#include "store/errors.h"
#include "store/statements.h"

namespace store {
namespace {

QString textColumns(const QString& prefix, int first, int last) {
  QStringList columns;
  for (int i = first; i <= last; ++i) columns << QString("%1%2 TEXT").arg(prefix).arg(i);
  return columns.join(", ");
}

// The indexes that serve every keyed select and the two joins, each made only when missing.
QStringList bookIndexes() {
  QStringList statements;
  for (const QString book : {"clientes", "fornecedores"}) {
    statements << QString("CREATE INDEX IF NOT EXISTS %1Ref_ref ON %1Ref (ref COLLATE NOCASE)")
                      .arg(book)
               << QString("CREATE INDEX IF NOT EXISTS %1RefData_ref "
                          "ON %1RefData (ref COLLATE NOCASE)")
                      .arg(book)
               << QString("CREATE INDEX IF NOT EXISTS %1RefCom_ref_com "
                          "ON %1RefCom (ref COLLATE NOCASE, com COLLATE NOCASE)")
                      .arg(book)
               << QString("CREATE INDEX IF NOT EXISTS %1RefComData_ref_com "
                          "ON %1RefComData (ref COLLATE NOCASE, com COLLATE NOCASE)")
                      .arg(book);
  }
  return statements;
}

// Plain declared types and the built-in NOCASE collation only: other tools must be able to
// read and write every table and index.
QStringList schemaStatements() {
  QStringList statements;
  for (const QString book : {"clientes", "fornecedores"}) {
    statements << QString("CREATE TABLE %1Ref (ref TEXT)").arg(book)
               << QString("CREATE TABLE %1RefData (ref TEXT, %2)")
                      .arg(book, textColumns("ref", 1, 9))
               << QString("CREATE TABLE %1RefCom (ref TEXT, com TEXT)").arg(book)
               << QString("CREATE TABLE %1RefComData (ref TEXT, com TEXT, %2)")
                      .arg(book, textColumns("ref", 10, 14));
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
    error = executeStatement(
        db, "INSERT INTO abcSystem (wiKuLanguage, wiKuLeft, wiKuTop, wiKuSource) "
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
    return file.error() == QFileDevice::PermissionsError ? errDatabaseReadOnly
                                                          : errFileNotOpenable;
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
