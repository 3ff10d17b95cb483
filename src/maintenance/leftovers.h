#pragma once

#include <QList>
#include <QString>

#include "maintenance/book_rows.h"
#include "store/book_store.h"

// What the delete commands leave behind: they remove only the list row (Ref, or RefCom), so
// a company's data, contacts and notes, or a contact's data, stay in the book.
namespace maintenance {

struct DeletedContact {
  QString company;  // the listed company it belongs to
  store::ContactRecord contact;
};

struct Leftovers {
  QList<store::CompanyRecord>
      companies;                   // names with rows but no Ref row, with their listed contacts
  QList<DeletedContact> contacts;  // contact data of listed companies without a RefCom row
  // The rows that belong to them, by table, for purging.
  QList<qlonglong> refData, refCom, refComData, refMemo;
};

Leftovers findLeftovers(const BookRows& rows);

// Brings back the deleted company NAME (ignoring case) exactly as it was: its Ref row again,
// under its stored name. errNoCurrentRecord when there is no such deleted company.
int undeleteCompany(store::Database& database, const store::Book& book, const Leftovers& found,
                    const QString& name, QString& restoredName);
// Brings back a deleted contact of the listed company COMPANY: its RefCom row again.
int undeleteContact(store::Database& database, const store::Book& book, const Leftovers& found,
                    const QString& company, const QString& contact, QString& restoredName);
// Removes every leftover row for good, in one transaction.
int purgeLeftovers(store::Database& database, const store::Book& book, const Leftovers& found);

}  // namespace maintenance
