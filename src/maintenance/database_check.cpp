/*
 * Compares a database file with a freshly created one. checkDatabase runs the integrity check,
 * reads the file's tables and columns, and looks up each expected one in them; what the file has
 * beyond those is ignored. The expected tables come from a temporary database made on first use
 * and kept for later checks.
 */
#include "maintenance/database_check.h"

#include <QMap>
#include <QTemporaryDir>

#include "store/dao.h"
#include "store/database_file.h"
#include "store/errors.h"
#include "store/schema.h"

namespace maintenance {
namespace {

using Tables = QMap<QString, QStringList>;

// The tables of a fresh database with the notes tables wiKu adds at its start: made by the
// store's own creation, so the check and the creation never disagree.
const Tables& expectedTables() {
  static const Tables tables = [] {
    Tables result;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("expected.mdb"));
    if (store::createDatabase(path, {}) != store::errNone) return result;
    {
      // This scope ends db before the file's columns are read below.
      store::Database db;
      if (store::defaultWorkspace().OpenDatabase(path, false, false, store::connectString({}),
                                                 db) == store::errNone) {
        for (const QString& statement : store::memoTableCreation()) db.Execute(statement);
      }
    }
    store::readTableColumns(path, {}, result);
    return result;
  }();
  return tables;
}

// TABLES by upper-case name: the engine matches table and column names ignoring case.
Tables byUpperName(const Tables& tables) {
  // Names that differ only in case fall together here, so lookups in the result must use upper
  // case too.
  Tables result;
  for (auto it = tables.begin(); it != tables.end(); ++it) {
    QStringList columns;
    for (const QString& column : it.value()) columns << column.toUpper();
    result.insert(it.key().toUpper(), columns);
  }
  return result;
}

bool isNotesTable(const QString& table) {
  return table.endsWith(QLatin1String(store::kRefMemo), Qt::CaseInsensitive);
}

}  // namespace

// Follows the order of the checks: an open error comes first because nothing after it was
// examined. Notes are left out, as they do not make a file unsound.
QString DatabaseCheck::firstFault() const {
  if (openError != 0) return QString::fromUtf8(store::describe(openError));
  if (!integrity.isEmpty()) return "the integrity check reports: " + integrity.constFirst();
  if (!schema.isEmpty()) return schema.constFirst();
  return {};
}

// A store error from either reading step returns at once, leaving the schema and notes lists
// empty.
DatabaseCheck checkDatabase(const QString& path, const QString& password) {
  DatabaseCheck check;
  check.openError = store::checkIntegrity(path, password, check.integrity);
  if (check.openError != store::errNone) return check;
  Tables found;
  check.openError = store::readTableColumns(path, password, found);
  if (check.openError != store::errNone) return check;
  const Tables present = byUpperName(found);
  const Tables& expected = expectedTables();
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    const QString& table = it.key();
    if (!present.contains(table.toUpper())) {
      // A missing notes table goes to the notes, so sound() can still be true.
      if (isNotesTable(table))
        check.notes
            << QStringLiteral("table %1 is missing; wiKu creates it at its next start").arg(table);
      else
        check.schema << QStringLiteral("table %1 is missing").arg(table);
      // Without this, each column of the missing table would be reported as well.
      continue;
    }
    const QStringList& columns = present.value(table.toUpper());
    for (const QString& column : it.value()) {
      if (!columns.contains(column.toUpper()))
        check.schema << QStringLiteral("table %1 has no column %2").arg(table, column);
    }
  }
  return check;
}

}  // namespace maintenance
