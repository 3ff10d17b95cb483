#pragma once

#include <QList>
#include <QString>

#include "store/book_rows.h"
#include "store/book_store.h"

// What the deletes leave behind in the file, found in its rows and brought back or removed by
// row id.
namespace store {

Leftovers findLeftovers(const BookRows& rows);

// Brings back the deleted company NAME (ignoring case) exactly as it was: its Ref row again,
// under its stored name. errNoCurrentRecord when there is no such deleted company.
int undeleteCompany(Database& database, const Book& book, const Leftovers& found,
                    const QString& name, QString& restoredName);
// Brings back a deleted contact of the listed company COMPANY: its RefCom row again.
int undeleteContact(Database& database, const Book& book, const Leftovers& found,
                    const QString& company, const QString& contact, QString& restoredName);
// Removes every leftover row for good, in one transaction.
int purgeLeftovers(Database& database, const Book& book, const Leftovers& found);

}  // namespace store
