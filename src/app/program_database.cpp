/*
 * Opens the books from the database file or from a PostgreSQL server; a non-empty chosenConninfo
 * is the one switch between them. useServer has to come before openProgramDatabase, which reads
 * the stored values.
 */
#include "app/program_database.h"

#include "app/modMain.h"
#include "store/server_book_store.h"
#include "store/store_state.h"

namespace modMain {
namespace {

QString chosenConninfo;
QString chosenPassword;  // kept in memory only, for connecting again

}  // namespace

void useServer(const QString& conninfo, const QString& password) {
  chosenConninfo = conninfo;
  chosenPassword = password;
  store::installBooks(conninfo.isEmpty() ? nullptr : &serverBooks());
}

bool booksOnServer() {
  return !chosenConninfo.isEmpty();
}

QString serverConninfo() {
  return chosenConninfo;
}

store::ServerBookStore& serverBooks() {
  // Built on the first call and kept until exit, so the address given to installBooks stays valid.
  static store::ServerBookStore books;
  return books;
}

int openProgramDatabase() {
  if (booksOnServer()) {
    if (serverBooks().isOpen()) return 0;
    return serverBooks().open(chosenConninfo, chosenPassword);
  }
  if (store::dbMain.isOpen()) return 0;
  return store::defaultWorkspace().OpenDatabase(
      databaseFile(), false, false, store::connectString(store::strPassword), store::dbMain);
}

}  // namespace modMain
