#pragma once

#include "command.h"
#include "store/book_rows.h"
#include "store/book_store.h"
#include "store/dao.h"

namespace dbtool {

// Opens the invocation's database with its password for the book commands; false, after
// saying why, when it cannot be opened or is no wiKu database.
bool openDatabase(const Invocation& invocation, store::Database& database);

// Opens the database as openDatabase does and reads the rows of the invocation's book; false,
// after saying why, when either fails.
bool openBookRows(const Invocation& invocation, store::Database& database, store::BookRows& rows);

// Opens the database as openDatabase does, for BOOKS working on it, and finds what the deletes
// left in the invocation's book; false, after saying why, when either fails.
bool openLeftovers(const Invocation& invocation, store::Database& database, store::BookStore& books,
                   store::Leftovers& found);

// The book the invocation names, in words: "customers" or "suppliers".
QString bookName(const Invocation& invocation);

}  // namespace dbtool
