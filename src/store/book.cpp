/*
 * Describes a book's tables and columns, and adds or deletes its entries through recordsets. An
 * add writes a list row and a data row in one transaction, while a delete touches the list row
 * alone. The column lists are built on first use and then shared by reference.
 */
#include "store/book.h"

#include <utility>

#include "store/book_store.h"
#include "store/errors.h"
#include "store/statements.h"

namespace store {
namespace {

// Both bounds are included, so 10 and 14 give the five names ref10 to ref14.
QStringList numberedColumns(int first, int last) {
  QStringList names;
  for (int i = first; i <= last; ++i) names << QStringLiteral("ref%1").arg(i);
  return names;
}

// Appends one row to TABLE holding VALUES in the key columns; the field columns stay Null.
int appendRow(Database& database, const QString& table, const QStringList& keys,
              const QStringList& values) {
  Recordset rows;
  int error = database.OpenRecordset(wholeTable(table), rows);
  if (error == errNone) error = rows.AddNew();
  // Keys and values pair up by index, so VALUES needs at least as many items as KEYS. The first
  // failure ends the loop and skips Update.
  for (int i = 0; error == errNone && i < keys.size(); ++i)
    error = rows.setValue(keys[i], values[i]);
  if (error == errNone) error = rows.Update();
  return error;
}

int deleteFirst(Database& database, const Statement& keyed) {
  Recordset rows;
  int error = database.OpenRecordset(keyed, rows);
  // Only the row the recordset opens on is deleted, so further matches stay. An empty result is
  // not tested for here; the error from Delete reports it.
  if (error == errNone) error = rows.Delete();
  return error;
}

}  // namespace

const QList<BookTable>& bookTables() {
  static const QList<BookTable> tables{
      {kRef, {"ref"}, {}},
      {kRefData, {"ref"}, referenceColumns()},
      {kRefCom, {"ref", "com"}, {}},
      {kRefComData, {"ref", "com"}, contactColumns()},
  };
  return tables;
}

const QStringList& bookPrefixes() {
  static const QStringList prefixes{"clientes", "fornecedores"};
  return prefixes;
}

const QStringList& referenceColumns() {
  static const QStringList columns = numberedColumns(1, 9);
  return columns;
}

const QStringList& contactColumns() {
  static const QStringList columns = numberedColumns(10, 14);
  return columns;
}

const QStringList& columnsOf(RecordKind kind) {
  return kind == RecordKind::Reference ? referenceColumns() : contactColumns();
}

Book::Book(QString prefix) : m_prefix(std::move(prefix)) {}

QString Book::table(const char* suffix) const {
  return m_prefix + QLatin1String(suffix);
}

int Book::addReference(Database& database, const QString& name) const {
  return database.inTransaction([&] {
    int error = appendRow(database, table(kRef), {"ref"}, {name});
    // Appended without looking for data left by an earlier delete. If such a row exists, firstRows
    // still picks it, because it comes first in rowid order.
    if (error == errNone) error = appendRow(database, table(kRefData), {"ref"}, {name});
    return error;
  });
}

int Book::addContact(Database& database, const QString& ref, const QString& com) const {
  return database.inTransaction([&] {
    int error = appendRow(database, table(kRefCom), {"ref", "com"}, {ref, com});
    if (error == errNone)
      error = appendRow(database, table(kRefComData), {"ref", "com"}, {ref, com});
    return error;
  });
}

int Book::deleteReference(Database& database, const QString& name) const {
  return deleteFirst(database, keyedSelect(table(kRef), name));
}

int Book::deleteContact(Database& database, const QString& ref, const QString& com) const {
  return deleteFirst(database, keyedSelect(table(kRefCom), ref, com));
}

}  // namespace store
