#pragma once

#include "command.h"

namespace store {
class ServerBookStore;
}

// The opening of the PostgreSQL server that a command's --server names.
namespace dbtool {

// Connects BOOKS to the invocation's server with libpq's own credentials (~/.pgpass, a
// service file, PGPASSWORD ...), asking on the terminal when the server wants a password none
// of them gave. With CHECK_BOOKS, the database must hold the books' tables. False, after
// saying why (never with the password), when it cannot.
bool openServer(const Invocation& invocation, store::ServerBookStore& books,
                bool checkBooks = true);

}  // namespace dbtool
