#include "store/server_find_texts.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "store/book.h"
#include "store/errors.h"
#include "store/server_connection.h"
#include "store/statements.h"

namespace store {
namespace {

// The rows of TABLE whose company key is one of $1 (a JSON array): the keys' digests as an
// array, so that the key's index serves them however many there are.
QString rowsOfKeys(const QString& columns, const QString& table, const QString& condition = {}) {
  return QStringLiteral(
             "SELECT t.refkey, %1 FROM %2 t "
             "WHERE md5(t.refkey) = ANY (ARRAY(SELECT md5(k) FROM "
             "json_array_elements_text($1::json) k)) "
             "AND t.refkey IN (SELECT json_array_elements_text($1::json)) %3 ORDER BY t.id")
      .arg(columns, table, condition);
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
  const ServerValues keyValues{jsonArray(keys)};
  const QStringList& referenceFields = referenceColumns();
  const QStringList& contactFields = contactColumns();
  ServerRows listed, data, contacts, contactData, notes;
  int error = connection.exec(rowsOfKeys("t.ref", tables.table(kRef), "AND t.ref <> ''"), keyValues,
                              &listed);
  if (error == errNone)
    error = connection.exec(rowsOfKeys(referenceFields.join(", "), tables.table(kRefData)),
                            keyValues, &data);
  if (error == errNone)
    error = connection.exec(rowsOfKeys("t.com, t.comkey", tables.table(kRefCom), "AND t.com <> ''"),
                            keyValues, &contacts);
  if (error == errNone)
    error = connection.exec(
        rowsOfKeys("t.comkey, " + contactFields.join(", "), tables.table(kRefComData)), keyValues,
        &contactData);
  if (error == errNone)
    error = connection.exec(rowsOfKeys("t.ref15", tables.table(kRefMemo)), keyValues, &notes);
  if (error != errNone) return error;

  for (int i = 0; i < listed.count(); ++i) {
    CompanyContent& company = companies[listed.text(i, 0)];
    company.name = listed.text(i, 1);
    company.fields = QStringList(referenceFields.size(), QString());
  }
  for (int i = 0; i < data.count(); ++i) {
    const auto company = companies.find(data.text(i, 0));
    if (company != companies.end())
      company->fields = fieldsOf(data, i, 1, int(referenceFields.size()));
  }
  QHash<QString, QStringList> fieldsOfContact;  // company key, newline, contact key
  for (int i = 0; i < contactData.count(); ++i)
    fieldsOfContact.insert(contactData.text(i, 0) + '\n' + contactData.text(i, 1),
                           fieldsOf(contactData, i, 2, int(contactFields.size())));
  for (int i = 0; i < contacts.count(); ++i) {
    const auto company = companies.find(contacts.text(i, 0));
    if (company == companies.end()) continue;
    company->contacts.append(
        {contacts.text(i, 1),
         fieldsOfContact.value(contacts.text(i, 0) + '\n' + contacts.text(i, 2),
                               QStringList(contactFields.size(), QString()))});
  }
  for (int i = 0; i < notes.count(); ++i) {
    const auto company = companies.find(notes.text(i, 0));
    if (company != companies.end()) company->notes = notes.text(i, 1);
  }
  return errNone;
}

}  // namespace store
