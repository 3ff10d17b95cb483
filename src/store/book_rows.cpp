/*
 * Loads a book's tables into memory, one query per table, and indexes the loaded rows by name.
 * Rows are read in rowid order, and firstRows relies on that order to let the earliest row of a
 * name win.
 */
#include "store/book_rows.h"

#include "store/errors.h"
#include "store/query.h"
#include "store/textkey.h"

namespace store {
namespace {

// True when the UTF-8 BYTES are plain ASCII spelling TEXT exactly.
bool sameAscii(const QString& text, QByteArrayView bytes) {
  // Compares UTF-16 units with bytes, which is valid only for ASCII: "é" is one unit but two
  // bytes. A false result merely makes the caller decode the name.
  if (text.size() != bytes.size()) return false;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (quint8(bytes[i]) >= 0x80 || text[i].unicode() != quint8(bytes[i])) return false;
  }
  return true;
}

int readTable(store::Database& database, const QString& table, bool hasCom,
              const QStringList& fields, QList<BookRow>& out) {
  QStringList columns{"rowid", "ref"};
  if (hasCom) columns << "com";
  columns << fields;
  // A row without a name belongs to no record.
  const QString named = hasCom ? "ref IS NOT NULL AND com IS NOT NULL" : "ref IS NOT NULL";
  store::Query query(database, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
                                   .arg(columns.join(", "), table, named));
  int error = query.exec();
  // Fields follow rowid and ref, and also com when present, so they start at column 2 or 3.
  const int first = hasCom ? 3 : 2;
  // If next fails, the loop ends with its error and OUT keeps the rows read so far.
  for (; error == store::errNone && query.hasRow(); error = query.next()) {
    BookRow row;
    row.rowid = query.integer(0);
    // A company's rows mostly follow each other: its name is held once, shared by them.
    if (const QByteArrayView ref = query.utf8(1); !out.isEmpty() && sameAscii(out.last().ref, ref))
      row.ref = out.last().ref;
    else
      row.ref = QString::fromUtf8(ref);
    if (hasCom) row.com = query.text(2);
    row.fields.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i) row.fields << query.text(first + i);
    out.append(std::move(row));
  }
  return error;
}

}  // namespace

int readBookRows(store::Database& database, const store::Book& book, BookRows& rows) {
  rows = {};
  int error = readTable(database, book.table(store::kRef), false, {}, rows.refs);
  if (error == store::errNone)
    error = readTable(database, book.table(store::kRefData), false, store::referenceColumns(),
                      rows.refData);
  if (error == store::errNone)
    error = readTable(database, book.table(store::kRefCom), true, {}, rows.refCom);
  if (error == store::errNone)
    error = readTable(database, book.table(store::kRefComData), true, store::contactColumns(),
                      rows.refComData);
  // The notes table may not exist yet; checking first keeps that from counting as a failure.
  if (error == store::errNone && database.hasTable(book.table(store::kRefMemo)))
    error = readTable(database, book.table(store::kRefMemo), false, {"ref15"}, rows.refMemo);
  return error;
}

// The pointers refer to elements of ROWS, so the list must outlive the hash and stay unmodified.
QHash<QString, const BookRow*> firstRows(const QList<BookRow>& rows, bool byContact) {
  QHash<QString, const BookRow*> first;
  first.reserve(rows.size());
  for (const BookRow& row : rows) {
    const QString key = byContact ? store::contactKey(row.ref, row.com) : store::nameKey(row.ref);
    // QHash::insert would replace an earlier entry: with "Ana" in row 3 and "ANA" in row 7, row 3
    // must stay.
    if (!first.contains(key)) first.insert(key, &row);
  }
  return first;
}

}  // namespace store
