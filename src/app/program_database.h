#pragma once

#include <QString>

namespace store {
class ServerBookStore;
}

// The program's books: wiKu.mdb in the data folder, opened with the password setting, or the
// PostgreSQL server that wiKu.ini names instead.
namespace modMain {

// Puts the books on the server CONNINFO (a libpq string or URI) from now on, connecting with
// PASSWORD when not empty and libpq's own sources otherwise; an empty CONNINFO means the file.
void useServer(const QString& conninfo, const QString& password);
bool booksOnServer();
QString serverConninfo();
// The server's books, valid while booksOnServer().
store::ServerBookStore& serverBooks();

// Opens the books for reading and writing: the file as the shared dbMain, shared with other
// programs, or a connection to the server, installed as store::books(). Books already open
// are kept: the main window goes on with the start-up's connection, so an encrypted file
// derives its key once. Returns the store's error number.
int openProgramDatabase();

}  // namespace modMain
