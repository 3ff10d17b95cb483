#include "store/server_find_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include "store/book.h"
#include "store/errors.h"
#include "store/server_connection.h"
#include "store/statements.h"

namespace store {
namespace {

// The tables of a company's texts, in the order the one statement gives them: a contact's
// fields come before its RefCom row, which then finds them.
enum Kind { kListed, kData, kContactData, kContacts, kNotes };

// The rows of TABLE whose company key is one of $1 (a JSON array), as KIND, the company's key
// and COLUMNS, padded with Nulls to WIDTH: the keys' digests as an array, so that the key's
// index serves them however many there are.
QString rowsOfKeys(Kind kind, const QStringList& columns, int width, const QString& table,
                   const QString& condition = {}) {
  QStringList texts;
  for (const QString& column : columns) texts << "t." + column + "::text";
  while (texts.size() < width) texts << QStringLiteral("NULL::text");
  return QStringLiteral(
             "SELECT %1 AS kind, t.id, t.refkey, %2 FROM %3 t "
             "WHERE md5(t.refkey) = ANY (ARRAY(SELECT md5(k) FROM "
             "json_array_elements_text($1::json) k)) "
             "AND t.refkey IN (SELECT json_array_elements_text($1::json)) %4")
      .arg(kind)
      .arg(texts.join(", "), table, condition);
}

QStringList fieldsOf(const ServerRows& rows, int row, int first, int count) {
  QStringList fields;
  for (int i = 0; i < count; ++i) fields << rows.text(row, first + i);
  return fields;
}

}  // namespace

QString jsonArray(const QStringList& texts) {
  return QString::fromUtf8(
      QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

int readServerCompanies(ServerConnection& connection, const QString& book, const QStringList& keys,
                        QHash<QString, CompanyContent>& companies) {
  const Book tables(book);
  const QStringList& referenceFields = referenceColumns();
  const QStringList& contactFields = contactColumns();
  // The five tables in one statement, so one trip to the server: each row its table's kind,
  // the company's key and its texts, a table's rows in their own order. Its plan is the same
  // for any keys, so it is kept prepared.
  const int width = int(std::max(referenceFields.size(), contactFields.size() + 1));
  const QStringList parts{
      rowsOfKeys(kListed, {"ref"}, width, tables.table(kRef), "AND t.ref <> ''"),
      rowsOfKeys(kData, referenceFields, width, tables.table(kRefData)),
      rowsOfKeys(kContacts, {"com", "comkey"}, width, tables.table(kRefCom), "AND t.com <> ''"),
      rowsOfKeys(kContactData, QStringList{"comkey"} + contactFields, width,
                 tables.table(kRefComData)),
      rowsOfKeys(kNotes, {"ref15"}, width, tables.table(kRefMemo))};
  ServerRows rows;
  const int error = connection.execKept(parts.join(" UNION ALL ") + " ORDER BY kind, id",
                                        {jsonArray(keys)}, &rows);
  if (error != errNone) return error;

  constexpr int kFirst = 3;  // the first text after the kind, the row's id and the key
  QHash<QString, QStringList> fieldsOfContact;  // company key, newline, contact key
  for (int i = 0; i < rows.count(); ++i) {
    const QString key = rows.text(i, 2);
    switch (rows.number(i, 0)) {
      case kListed: {
        CompanyContent& company = companies[key];
        company.name = rows.text(i, kFirst);
        company.fields = QStringList(referenceFields.size(), QString());
        break;
      }
      case kData:
        if (const auto company = companies.find(key); company != companies.end())
          company->fields = fieldsOf(rows, i, kFirst, int(referenceFields.size()));
        break;
      case kContactData:
        fieldsOfContact.insert(key + '\n' + rows.text(i, kFirst),
                               fieldsOf(rows, i, kFirst + 1, int(contactFields.size())));
        break;
      case kContacts:
        if (const auto company = companies.find(key); company != companies.end())
          company->contacts.append(
              {rows.text(i, kFirst),
               fieldsOfContact.value(key + '\n' + rows.text(i, kFirst + 1),
                                     QStringList(contactFields.size(), QString()))});
        break;
      case kNotes:
        if (const auto company = companies.find(key); company != companies.end())
          company->notes = rows.text(i, kFirst);
        break;
    }
  }
  return errNone;
}

}  // namespace store
