/*
 * Collects all the texts of one company from a book's five tables, with one keyed select for each.
 * Every select goes through rows(), which keeps its prepared statements by their text, so reading
 * many companies prepares few statements. Contacts are then matched to their data in memory.
 */
#include "store/find_company.h"

#include "store/book.h"
#include "store/statements.h"
#include "store/textkey.h"

namespace store {

QList<QStringList> CompanyReader::rows(const QString& table, const QString& columns,
                                       const QString& name, bool firstOnly) {
  QVariantList params;
  const QString text =
      QString("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid%4")
          .arg(columns, table, keyCondition("ref", name, params), firstOnly ? " LIMIT 1" : "");
  // The name travels in params and not in the text, so the next company can reuse the same
  // statement.
  std::shared_ptr<Query>& query = m_queries[text];
  if (!query) query = std::make_shared<Query>(m_database, text);
  QList<QStringList> found;
  // Columns are counted by commas, "com, ref10, ref11" giving 3, so COLUMNS must not hold an
  // expression with a comma in it.
  const int count = int(columns.count(',')) + 1;
  for (int error = query->exec(params); error == 0 && query->hasRow(); error = query->next()) {
    QStringList row;
    for (int i = 0; i < count; ++i) row << query->text(i);
    found << row;
  }
  // A read stopped after its last row or by an error must be ended, or it could keep the file
  // locked.
  query->reset();
  return found;
}

bool CompanyReader::read(const QString& book, const QString& name, CompanyContent& company) {
  const Book tables(book);
  const QList<QStringList> ref = rows(tables.table(kRef), "ref", name, true);
  // Leaves before COMPANY is cleared, so the caller's content is untouched when the result is
  // false.
  if (ref.isEmpty()) return false;
  company = {};
  company.name = ref.first().first();
  const QList<QStringList> data =
      rows(tables.table(kRefData), referenceColumns().join(", "), name, true);
  company.fields =
      data.isEmpty() ? QStringList(referenceColumns().size(), QString()) : data.first();
  // A contact is its RefCom row; its fields are the first RefComData row of its name.
  QMap<QString, QStringList> contactData;
  for (const QStringList& row :
       rows(tables.table(kRefComData), "com, " + contactColumns().join(", "), name, false)) {
    const QString key = upperKey(row.first());
    // insert would replace an earlier entry; the check keeps the first row.
    if (!contactData.contains(key)) contactData.insert(key, row.mid(1));
  }
  QStringList listed;
  for (const QStringList& row : rows(tables.table(kRefCom), "com", name, false)) {
    const QString key = upperKey(row.first());
    // Of "Meier" and "MEIER" only the first is listed.
    if (row.first().isEmpty() || listed.contains(key)) continue;
    listed << key;
    company.contacts.append(
        {row.first(), contactData.value(key, QStringList(contactColumns().size(), QString()))});
  }
  const QList<QStringList> notes = rows(tables.table(kRefMemo), "ref15", name, true);
  if (!notes.isEmpty()) company.notes = notes.first().first();
  return true;
}

}  // namespace store
