#pragma once

#include <QList>
#include <functional>

#include "store/book.h"
#include "store/book_store.h"
#include "store/dao.h"

// The companies a book lists, read from the file's tables as the UTF-8 it holds, for work on
// whole books (export, the duplicate search) that must stay quick on books of 100,000
// companies: each table is read once in row order into a few large buffers, and no text
// object is made per field. The program's rules hold: rows link by equal names ignoring case,
// the first data row of a name is its data, a name listed twice is one company, and contacts
// come in the contact list's order.
namespace store {

// Calls VISIT with each listed company in the reference list's order, until it returns false.
// The texts are valid UTF-8 (bytes that were not are read as Qt reads them) and live only
// during the call. Returns the store's error.
int forEachListedCompany(Database& database, const Book& book,
                         const std::function<bool(const CompanyTexts&)>& visit);

// The companies BOOKS visits (forEachListedCompany) as text.
int listedCompanies(BookStore& books, const Book& book, QList<CompanyRecord>& companies);

}  // namespace store
