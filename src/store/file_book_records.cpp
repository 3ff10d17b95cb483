// Whole books written at once (imports, copies): each statement prepared once and run for
// every record, table by table.
#include <algorithm>

#include "store/errors.h"
#include "store/file_book_store.h"
#include "store/query.h"
#include "store/statements.h"

namespace store {
namespace {

QString columns(const QStringList& keys, const QStringList& fields) {
  return (keys + fields).join(", ");
}

QString marks(qsizetype count) {
  return QStringList(count, "?").join(", ");
}

QString assignments(const QStringList& fields) {
  return fields.join(" = ?, ") + " = ?";
}

// Binds the record's names from the first slot on; returns the next slot.
int bindNames(Query& query, const BookRecord& record, bool isContact) {
  query.bind(1, record.ref);
  if (isContact) query.bind(2, record.com);
  return isContact ? 3 : 2;
}

// The companies' notes documents that the write changes; the notes tables are made first in
// a book that has never had notes.
int writeNotesRows(Database& database, const Book& book, const std::deque<BookRecord>& companies) {
  const QString table = book.table(kRefMemo);
  if (std::none_of(companies.begin(), companies.end(),
                   [](const BookRecord& company) { return company.notesDirty; }))
    return errNone;
  if (!database.hasTable(table))
    for (const QString& statement : memoTableCreation()) database.Execute(statement);
  Query add(database, QStringLiteral("INSERT INTO %1 (ref, ref15) VALUES (?, ?)").arg(table));
  Query set(database, QStringLiteral("UPDATE %1 SET ref15 = ? WHERE rowid = ?").arg(table));
  int error = errNone;
  for (size_t i = 0; error == errNone && i < companies.size(); ++i) {
    const BookRecord& company = companies[i];
    if (!company.notesDirty) continue;
    if (company.notesRow != 0) {
      set.bind(1, company.notes);
      set.bind(2, company.notesRow);
      error = set.run();
    } else {
      add.bind(1, company.ref);
      add.bind(2, company.notes);
      error = add.run();
    }
  }
  return error;
}

}  // namespace

int FileBookStore::readBookRows(const Book& book, BookRows& rows) {
  return store::readBookRows(m_db, book, rows);
}

int FileBookStore::writeRecords(const Book& book, const std::deque<BookRecord>& companies,
                                const std::deque<BookRecord>& contacts) {
  const QStringList& refFields = referenceColumns();
  const QStringList& comFields = contactColumns();
  Query addRef(m_db, QStringLiteral("INSERT INTO %1 (ref) VALUES (?)").arg(book.table(kRef)));
  Query addRefData(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(book.table(kRefData), columns({"ref"}, refFields),
                                  marks(refFields.size() + 1)));
  Query setRefData(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                             .arg(book.table(kRefData), assignments(refFields)));
  Query addCom(m_db,
               QStringLiteral("INSERT INTO %1 (ref, com) VALUES (?, ?)").arg(book.table(kRefCom)));
  Query addComData(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(book.table(kRefComData), columns({"ref", "com"}, comFields),
                                  marks(comFields.size() + 2)));
  Query setComData(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                             .arg(book.table(kRefComData), assignments(comFields)));
  // Table by table: the engine's page cache then holds one table and its index at a time.
  int error = errNone;
  const auto addListRows = [&](const std::deque<BookRecord>& records, bool isContact) {
    Query& add = isContact ? addCom : addRef;
    for (size_t i = 0; error == errNone && i < records.size(); ++i) {
      if (!records[i].addListRow) continue;
      bindNames(add, records[i], isContact);
      error = add.run();
    }
  };
  const auto writeData = [&](const std::deque<BookRecord>& records, bool isContact) {
    for (size_t i = 0; error == errNone && i < records.size(); ++i) {
      const BookRecord& record = records[i];
      if (!record.dirty) continue;
      // An update sets the fields, then names its row; an insert names the record first.
      const bool update = record.dataRow != 0;
      Query& query =
          update ? (isContact ? setComData : setRefData) : (isContact ? addComData : addRefData);
      int slot = update ? 1 : bindNames(query, record, isContact);
      for (const QString& field : record.fields) query.bind(slot++, field, true);
      if (update) query.bind(slot, record.dataRow);
      error = query.run();
    }
  };
  addListRows(companies, false);
  writeData(companies, false);
  if (error == errNone) error = writeNotesRows(m_db, book, companies);
  addListRows(contacts, true);
  writeData(contacts, true);
  return error;
}

}  // namespace store
