#pragma once

#include <memory>

#include "command.h"
#include "store/book_store.h"
#include "store/dao.h"

namespace dbtool {

// Opens the invocation's database with its password for the book commands; false, after
// saying why, when it cannot be opened or is no wiKu database.
bool openDatabase(const Invocation& invocation, store::Database& database);

// The books the invocation works on: the database file's, or with --server the server's.
// Null, after saying why, when they cannot be opened or hold no wiKu books.
std::unique_ptr<store::BookStore> openBooks(const Invocation& invocation);

// Opens the books as openBooks does and finds what the deletes left in the invocation's book;
// null, after saying why, when either fails.
std::unique_ptr<store::BookStore> openLeftovers(const Invocation& invocation,
                                                store::Leftovers& found);

// The book the invocation names, in words: "customers" or "suppliers".
QString bookName(const Invocation& invocation);

}  // namespace dbtool
