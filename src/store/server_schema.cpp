/*
 * Turns a book and a table suffix into one table description, and derives from it the statements
 * that create the table, the key condition and the check of an existing database. Creating and
 * checking walk the same list of tables, so a column added to a description is both made and asked
 * for. Both begin by reading the server's catalogue, where unquoted names stand in lower case;
 * table names are therefore lowered before they are looked up.
 */
#include "store/server_schema.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "store/errors.h"
#include "store/server_connection.h"
#include "store/server_find_schema.h"
#include "store/statements.h"

namespace store {
namespace {

const QStringList kPrefixes{QStringLiteral("clientes"), QStringLiteral("fornecedores")};
const char* const kSuffixes[] = {kRef, kRefData, kRefCom, kRefComData, kRefMemo};

const QString kSettingsTable = QStringLiteral("abcSystem");
const QStringList kSettingsColumns{"wikuuser", "wikulanguage", "wikuleft", "wikutop", "wikusource"};

// Book by book, which is the order of creation and decides which missing table is reported first.
QList<ServerTable> allTables() {
  QList<ServerTable> tables;
  for (const QString& prefix : kPrefixes)
    for (const char* suffix : kSuffixes) tables << serverTable(Book(prefix), suffix);
  return tables;
}

// Names and keys refuse Null, fields allow it. For ref and com the index is UNIQUE over
// (md5(refkey), md5(comkey)), so a contact's name may recur under another company.
QStringList creation(const ServerTable& table) {
  QStringList columns{"id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY"};
  for (const QString& column : table.names + table.keys) columns << column + " text NOT NULL";
  for (const QString& column : table.fields) columns << column + " text";
  QStringList digests;
  for (const QString& key : table.keys) digests << "md5(" + key + ")";
  return {QString("CREATE TABLE %1 (%2)").arg(table.name, columns.join(", ")),
          QString("CREATE UNIQUE INDEX %1_key ON %1 (%2)").arg(table.name, digests.join(", "))};
}

}  // namespace

// Keys must stay parallel to names, one key column for each name column in the same order: callers
// bind the values by that position.
ServerTable serverTable(const Book& book, const char* suffix) {
  ServerTable table{book.table(suffix), {"ref"}, {"refkey"}, {}};
  const QString name = QLatin1String(suffix);
  if (name == QLatin1String(kRefCom) || name == QLatin1String(kRefComData)) {
    table.names << "com";
    table.keys << "comkey";
  }
  if (name == QLatin1String(kRefData)) table.fields = referenceColumns();
  if (name == QLatin1String(kRefComData)) table.fields = contactColumns();
  if (name == QLatin1String(kRefMemo)) table.fields = {"ref15"};
  return table;
}

// With keys refkey and comkey and FIRST 3, refkey is compared with $3 and comkey with $4. The
// digest comparison lets the index serve the search; the plain one after it decides between texts
// whose digests agree.
QString serverKeyCondition(const ServerTable& table, int first) {
  QStringList conditions;
  for (int i = 0; i < table.keys.size(); ++i)
    conditions << QString("md5(%1) = md5($%2) AND %1 = $%2").arg(table.keys[i]).arg(first + i);
  return conditions.join(" AND ");
}

int createServerTables(ServerConnection& connection) {
  QHash<QString, QSet<QString>> present;
  if (const int error = readServerColumns(connection, present)) return error;
  const QList<ServerTable> tables = allTables();
  // Names are looked up before the transaction opens, so a refusal leaves nothing to roll back.
  if (present.contains(kSettingsTable.toLower())) return errTableExists;
  for (const ServerTable& table : tables)
    if (present.contains(table.name.toLower())) return errTableExists;
  QStringList statements;
  for (const ServerTable& table : tables) statements << creation(table);
  statements << "CREATE TABLE abcSystem (wikuuser text PRIMARY KEY DEFAULT session_user, "
                "wikulanguage text, wikuleft text, wikutop text, wikusource text)";
  // The first error skips every later step and leads to the rollback. PostgreSQL's CREATE
  // statements are transactional, so a failure halfway leaves no table behind.
  int error = connection.begin();
  for (const QString& statement : statements)
    if (error == errNone) error = connection.exec(statement);
  if (error == errNone) error = createServerFindTables(connection);
  if (error == errNone) return connection.commit();
  connection.rollback();
  return error;
}

int readServerColumns(ServerConnection& connection, QHash<QString, QSet<QString>>& columns,
                      const QString& table) {
  // The catalogue itself: information_schema's views cost tens of milliseconds per start.
  ServerRows rows;
  // System columns have attnum below 1, and dropped columns keep a row marked attisdropped; both
  // are left out. TABLE is compared as the catalogue spells it, so it must come in folded form.
  const int error = connection.exec(
      "SELECT c.relname, a.attname FROM pg_catalog.pg_attribute a "
      "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
      "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p', 'v') "
      "AND a.attnum > 0 AND NOT a.attisdropped AND ($1::text = '' OR c.relname::text = $1::text)",
      {table}, &rows);
  for (int i = 0; i < rows.count(); ++i) columns[rows.text(i, 0)].insert(rows.text(i, 1));
  return error;
}

QString checkServerTables(ServerConnection& connection) {
  QHash<QString, QSet<QString>> present;
  if (const int error = readServerColumns(connection, present))
    return QString::fromUtf8(describe(error));
  const QList<ServerTable> tables = allTables();
  const QString settings = kSettingsTable.toLower();
  if (!present.contains(settings)) {
    const bool anyBook = std::any_of(tables.cbegin(), tables.cend(), [&](const ServerTable& t) {
      return present.contains(t.name.toLower());
    });
    return anyBook ? QStringLiteral("it is not a wiKu database (it has no abcSystem table)")
                   : QStringLiteral("it holds no wiKu books (wiku-db init --server makes them)");
  }
  for (const QString& column : kSettingsColumns) {
    // The key is known to be present here, so operator[] adds no empty entry.
    if (!present[settings].contains(column))
      return QStringLiteral("it belongs to another program (abcSystem has no column %1)")
          .arg(column);
  }
  for (const ServerTable& table : tables) {
    const auto found = present.constFind(table.name.toLower());
    if (found == present.cend()) return QStringLiteral("the table %1 is missing").arg(table.name);
    // The id is named here because the description leaves it out. Column names are compared as
    // written, without lowering.
    for (const QString& column : QStringList{"id"} + table.names + table.keys + table.fields) {
      if (!found->contains(column))
        return QStringLiteral("the table %1 has no column %2").arg(table.name, column);
    }
  }
  return {};
}

}  // namespace store
