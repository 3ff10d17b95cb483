#pragma once

#include <QList>
#include <QString>

#include "store/book_rows.h"
#include "store/book_store.h"

// What the deletes leave behind in the file, found in its rows and brought back or removed by
// row id.
namespace store {

Leftovers findLeftovers(const BookRows& rows);

// The deleted company NAME (ignoring case) among FOUND; null when there is none.
const CompanyRecord* deletedCompany(const Leftovers& found, const QString& name);
// The deleted contact CONTACT of the listed company COMPANY (both ignoring case), or null.
const DeletedContact* deletedContact(const Leftovers& found, const QString& company,
                                     const QString& contact);

// Brings back the deleted company NAME (ignoring case) exactly as it was: its Ref row again,
// under its stored name. errNoCurrentRecord when there is no such deleted company.
int undeleteCompany(Database& database, const Book& book, const Leftovers& found,
                    const QString& name, QString& restoredName);
// Brings back a deleted contact of the listed company COMPANY: its RefCom row again.
int undeleteContact(Database& database, const Book& book, const Leftovers& found,
                    const QString& company, const QString& contact, QString& restoredName);
// The row ids of FOUND that NOW, read later, still holds: what a purge may remove once others
// have added names again.
Leftovers stillLeftOver(const Leftovers& found, const Leftovers& now);
// Removes every row of FOUND that is still left over for good, in one transaction.
int purgeLeftovers(Database& database, const Book& book, const Leftovers& found);

}  // namespace store
