/*
 * Finds the data, contact and notes rows whose company or contact is no longer listed, and brings
 * them back or deletes them. findLeftovers() works on rows already in memory and gathers both the
 * deleted records, for the lookups and undeletes, and the row ids, for the purge. Undeleting adds
 * the missing list row, and the rows left behind link to it again by name.
 */
#include "store/leftovers.h"

#include <QSet>

#include "store/errors.h"
#include "store/query.h"
#include "store/statements.h"
#include "store/textkey.h"

namespace store {
namespace {

// VALUES must follow KEYS in number and order: one placeholder is made for each key.
int insertRow(store::Database& database, const QString& table, const QStringList& keys,
              const QVariantList& values) {
  QStringList marks(keys.size(), QStringLiteral("?"));
  store::Query insert(database, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, keys.join(", "), marks.join(", ")));
  return insert.exec(values);
}

// Whether TABLE has a row keyed by REF, by the store's own name matching.
bool hasRow(store::Database& database, const QString& table, const QString& ref) {
  store::Recordset rows;
  return database.OpenRecordset(store::keyedSelect(table, ref), rows) == store::errNone &&
         !rows.isEOF();
}

// Stops deleting at the first error and returns it; an empty list is a success.
int deleteRows(store::Database& database, const QString& table, const QList<qlonglong>& ids) {
  store::Query remove(database, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table));
  int error = store::errNone;
  for (const qlonglong id : ids) {
    if (error == store::errNone) error = remove.exec({id});
  }
  return error;
}

}  // namespace

Leftovers findLeftovers(const BookRows& rows) {
  QSet<QString> listed;
  for (const BookRow& row : rows.refs) listed.insert(store::nameKey(row.ref));
  QSet<QString> listedContacts;
  for (const BookRow& row : rows.refCom) listedContacts.insert(store::contactKey(row.ref, row.com));
  const QHash<QString, const BookRow*> contactData = firstRows(rows.refComData, true);

  Leftovers found;
  // Holds positions, not pointers, because appending to the companies may move them. For the same
  // reason, the pointer companyOf returns is good only until its next call.
  QHash<QString, qsizetype> companyAt;
  // The deleted company a row belongs to, entered at its first row; null for a listed one.
  const auto companyOf = [&](const BookRow& row) -> store::CompanyRecord* {
    const QString key = store::nameKey(row.ref);
    if (listed.contains(key)) return nullptr;
    if (!companyAt.contains(key)) {
      companyAt.insert(key, found.companies.size());
      found.companies.append({row.ref, QStringList(store::referenceColumns().size()), {}});
    }
    return &found.companies[companyAt.value(key)];
  };

  QSet<QString> seen;
  // The data rows go first, so a company takes its name's spelling from its first data row when it
  // has one, otherwise from the first contact, contact data or notes row met.
  for (const BookRow& row : rows.refData) {
    store::CompanyRecord* company = companyOf(row);
    if (!company) continue;
    found.refData << row.rowid;
    if (!seen.contains(store::nameKey(row.ref))) company->fields = row.fields;
    seen.insert(store::nameKey(row.ref));
  }
  seen.clear();
  for (const BookRow& row : rows.refCom) {
    store::CompanyRecord* company = companyOf(row);
    if (!company) continue;
    found.refCom << row.rowid;
    const QString key = store::contactKey(row.ref, row.com);
    // The row id is already noted, so a contact listed twice is shown once but both rows can be
    // purged.
    if (seen.contains(key)) continue;
    seen.insert(key);
    const BookRow* data = contactData.value(key);
    company->contacts.append(
        {row.com, data ? data->fields : QStringList(store::contactColumns().size())});
  }
  seen.clear();
  for (const BookRow& row : rows.refComData) {
    // The fields of a deleted company's contacts were taken from contactData above, so only the id
    // is needed here.
    if (companyOf(row)) {
      found.refComData << row.rowid;
      continue;
    }
    // Here the company is listed, so a data row whose contact is not listed belongs to a deleted
    // contact; the first row of a key supplies its fields.
    const QString key = store::contactKey(row.ref, row.com);
    if (listedContacts.contains(key)) continue;
    found.refComData << row.rowid;
    if (!seen.contains(key)) found.contacts.append({row.ref, {row.com, row.fields}});
    seen.insert(key);
  }
  for (const BookRow& row : rows.refMemo) {
    // The call matters beyond its answer: a company with nothing left but notes is entered here.
    if (companyOf(row)) found.refMemo << row.rowid;
  }
  return found;
}

const CompanyRecord* deletedCompany(const Leftovers& found, const QString& name) {
  for (const store::CompanyRecord& company : found.companies)
    if (store::nameKey(company.name) == store::nameKey(name)) return &company;
  return nullptr;
}

const DeletedContact* deletedContact(const Leftovers& found, const QString& company,
                                     const QString& contact) {
  for (const DeletedContact& deleted : found.contacts) {
    if (store::contactKey(deleted.company, deleted.contact.name) ==
        store::contactKey(company, contact))
      return &deleted;
  }
  return nullptr;
}

int undeleteCompany(store::Database& database, const store::Book& book, const Leftovers& found,
                    const QString& name, QString& restoredName) {
  const store::CompanyRecord* company = deletedCompany(found, name);
  if (!company) return store::errNoCurrentRecord;
  restoredName = company->name;
  return database.inTransaction([&] {
    int error = insertRow(database, book.table(store::kRef), {"ref"}, {company->name});
    // Notes or contacts alone: the company needs its data row to be shown.
    if (error == store::errNone && !hasRow(database, book.table(store::kRefData), company->name))
      error = insertRow(database, book.table(store::kRefData), {"ref"}, {company->name});
    return error;
  });
}

int undeleteContact(store::Database& database, const store::Book& book, const Leftovers& found,
                    const QString& company, const QString& contact, QString& restoredName) {
  const DeletedContact* deleted = deletedContact(found, company, contact);
  if (!deleted) return store::errNoCurrentRecord;
  restoredName = deleted->contact.name;
  return insertRow(database, book.table(store::kRefCom), {"ref", "com"},
                   {deleted->company, deleted->contact.name});
}

Leftovers stillLeftOver(const Leftovers& found, const Leftovers& now) {
  // Keeps the order of the first list: 3, 5, 8 against 5, 8, 9 gives 5, 8. Row 9 stays out because
  // FOUND never held it.
  const auto both = [](const QList<qlonglong>& ids, const QList<qlonglong>& current) {
    const QSet<qlonglong> left(current.cbegin(), current.cend());
    QList<qlonglong> still;
    for (const qlonglong id : ids)
      if (left.contains(id)) still << id;
    return still;
  };
  Leftovers still;
  still.refData = both(found.refData, now.refData);
  still.refCom = both(found.refCom, now.refCom);
  still.refComData = both(found.refComData, now.refComData);
  still.refMemo = both(found.refMemo, now.refMemo);
  return still;
}

int purgeLeftovers(store::Database& database, const store::Book& book, const Leftovers& found) {
  return database.inTransaction([&] {
    BookRows rows;
    int error = readBookRows(database, book, rows);
    // Compared with the rows as read inside this transaction, so a row whose name was listed again
    // since FOUND is kept. After a failed read the result goes unused, since each delete first
    // checks the error.
    const Leftovers still = stillLeftOver(found, findLeftovers(rows));
    if (error == store::errNone)
      error = deleteRows(database, book.table(store::kRefData), still.refData);
    if (error == store::errNone)
      error = deleteRows(database, book.table(store::kRefCom), still.refCom);
    if (error == store::errNone)
      error = deleteRows(database, book.table(store::kRefComData), still.refComData);
    if (error == store::errNone)
      error = deleteRows(database, book.table(store::kRefMemo), still.refMemo);
    return error;
  });
}

}  // namespace store
