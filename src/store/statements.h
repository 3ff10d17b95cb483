#pragma once

#include <QString>
#include <QVariantList>

// The statement forms the program sends, translated for SQLite. Key texts always travel as
// bound parameters, never inside the statement text.
namespace store {

struct Statement {
  QString text;         // SQLite text with positional '?' parameters
  QVariantList params;  // bound in order
  QString table;        // the single table it reads; non-empty means Edit/AddNew/Delete work
};

// Table suffixes of a book; a table name is the book prefix followed by one of these.
inline constexpr const char* kRef = "Ref";
inline constexpr const char* kRefData = "RefData";
inline constexpr const char* kRefCom = "RefCom";
inline constexpr const char* kRefComData = "RefComData";
inline constexpr const char* kRefMemo = "RefMemo";

// Every row of PREFIX+"Ref" whose ref holds a value, in insertion order.
Statement referenceList(const QString& prefix);
// The condition that COLUMN equals KEY ignoring case for all letters, its values appended to
// PARAMS. One of a few fixed texts, so a statement built on it can be prepared once.
QString keyCondition(const QString& column, const QString& key, QVariantList& params);
// All rows of TABLE whose ref equals REF, ignoring case for all letters.
Statement keyedSelect(const QString& table, const QString& ref);
// All rows of TABLE whose ref equals REF and com equals COM, both ignoring case.
Statement keyedSelect(const QString& table, const QString& ref, const QString& com);
// The whole table, opened only to append a row (reads no rows up front).
Statement wholeTable(const QString& table);
// A fixed settings select on abcSystem, e.g. "SELECT wiKuLanguage FROM abcSystem".
Statement settings(const QString& columns);
// The probe of the customer notes table.
Statement memoProbe();
// The statements that create the two notes tables, in the order they are sent: the customer
// table, the supplier table, then one index on each so notes are found by name at once.
QStringList memoTableCreation();
// The two index statements of memoTableCreation (each makes its index only when missing).
QStringList memoIndexCreation();
// E-mail addresses of every contact of a book, ordered by address (locale-aware order).
Statement mailingJoin(const QString& prefix);
// Postal data of every customer reference, ordered by name (locale-aware order).
Statement postalJoin();

}  // namespace store
