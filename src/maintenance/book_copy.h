#pragma once

#include "store/book_store.h"

// Copying whole books from one store to another: a file to a server, a server to a new file.
namespace maintenance {

// Copies both books of FROM, their contacts and notes, what the deletes left in them, and the
// person's settings into TO, whose books are empty, in one transaction of TO: all of it or
// nothing. Returns the store's error.
int copyBooks(store::BookStore& from, store::BookStore& to);

}  // namespace maintenance
