#include "maintenance/book_rows.h"

#include <cstring>
#include <type_traits>

#include "maintenance/octets.h"
#include "store/errors.h"
#include "store/query.h"
#include "store/textkey.h"

namespace maintenance {
namespace {

// True when the UTF-8 BYTES are plain ASCII spelling TEXT exactly.
bool sameAscii(const QString& text, QByteArrayView bytes) {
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
  const int first = hasCom ? 3 : 2;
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

namespace {

// Writes NAME's key at KEY; false when NAME holds a character outside ASCII, whose upper case
// only the store's own function gives. Written through a pointer: appending character by
// character costs more than the rest of the key.
template <typename Char>
bool writeAsciiKey(Char* key, const Char* name, qsizetype size) {
  for (qsizetype i = 0; i < size; ++i) {
    const auto u = std::make_unsigned_t<Char>(name[i]);
    if (u >= 0x80) return false;
    key[i] = (u >= 'a' && u <= 'z') ? Char(u - 'a' + 'A') : Char(u);
  }
  return true;
}

bool writeAsciiKey(char16_t* key, const QString& name) {
  return writeAsciiKey(key, reinterpret_cast<const char16_t*>(name.constData()), name.size());
}

}  // namespace

QString nameKey(const QString& name) {
  QString key;
  nameKeyInto(key, name);
  return key;
}

void nameKeyInto(QString& key, const QString& name) {
  // Most names are ASCII: the same upper case as the store's, without its Unicode tables.
  key.resize(name.size());
  if (!writeAsciiKey(reinterpret_cast<char16_t*>(key.data()), name)) key = store::upperKey(name);
}

void appendNameKey(QByteArray& key, QByteArrayView name) {
  if (!octets::isAscii(name)) {
    key += store::upperKey(QString::fromUtf8(name)).toUtf8();
    return;
  }
  const qsizetype start = key.size();
  key.resize(start + name.size());
  // Every name of a book passes here: eight octets at a time.
  char* to = key.data() + start;
  const char* from = name.data();
  qsizetype left = name.size();
  for (; left >= 8; left -= 8, from += 8, to += 8) {
    const quint64 upper = octets::upperAscii(octets::load(from));
    std::memcpy(to, &upper, sizeof upper);
  }
  writeAsciiKey(to, from, left);
}

QString contactKey(const QString& ref, const QString& com) {
  QString key(ref.size() + 1 + com.size(), Qt::Uninitialized);
  char16_t* at = reinterpret_cast<char16_t*>(key.data());
  at[ref.size()] = 0;
  if (writeAsciiKey(at, ref) && writeAsciiKey(at + ref.size() + 1, com)) return key;
  return store::upperKey(ref) + QChar(0) + store::upperKey(com);
}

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
  if (error == store::errNone && database.hasTable(book.table(store::kRefMemo)))
    error = readTable(database, book.table(store::kRefMemo), false, {"ref15"}, rows.refMemo);
  return error;
}

QHash<QString, const BookRow*> firstRows(const QList<BookRow>& rows, bool byContact) {
  QHash<QString, const BookRow*> first;
  first.reserve(rows.size());
  for (const BookRow& row : rows) {
    const QString key = byContact ? contactKey(row.ref, row.com) : nameKey(row.ref);
    if (!first.contains(key)) first.insert(key, &row);
  }
  return first;
}

}  // namespace maintenance
