#pragma once

#include <QString>
#include <QStringList>

#include "store/dao.h"

// One address book of the database, customers ("clientes") or suppliers ("fornecedores"):
// the tables named by its prefix, the columns that hold a record's fields, and the commands
// that add and delete its references and contacts. Every command returns a store error
// number (0 = success) and never throws.
namespace store {

// The columns of a book table: the key columns (ref, or ref and com) and the field columns.
struct BookTable {
  const char* suffix;
  QStringList keys;
  QStringList fields;
};

// The four record tables of every book, in the order they are created.
const QList<BookTable>& bookTables();
// ref1..ref9 of RefData: a reference's nine fields, in the order the window shows them.
const QStringList& referenceColumns();
// ref10..ref14 of RefComData: a contact's five fields.
const QStringList& contactColumns();
// The prefixes of the database's two books, customers first.
const QStringList& bookPrefixes();

class Book {
 public:
  explicit Book(QString prefix);

  const QString& prefix() const { return m_prefix; }
  // The book's table of that suffix (kRef, kRefData ...), e.g. "clientesRefData".
  QString table(const char* suffix) const;

  // A new reference: its Ref row and its RefData row with every field Null, both or neither.
  int addReference(Database& database, const QString& name) const;
  // A new contact of reference REF: its RefCom row and its RefComData row, both or neither.
  int addContact(Database& database, const QString& ref, const QString& com) const;
  // Removes the first Ref row whose name equals NAME ignoring case. The reference's data,
  // contacts and notes stay, so adding the name again brings them back.
  // errNoCurrentRecord when the book holds no such row.
  int deleteReference(Database& database, const QString& name) const;
  // Removes the first RefCom row of that reference and contact; the contact's data stays.
  int deleteContact(Database& database, const QString& ref, const QString& com) const;

 private:
  QString m_prefix;
};

}  // namespace store
