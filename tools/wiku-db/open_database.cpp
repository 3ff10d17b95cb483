/*
 * Gives the commands opened books, whether a file or a server holds them. openDatabase gets the
 * password, opens the file and looks for the table that marks it as a wiKu database; openBooks
 * uses it for a file and openServer for a server, and openLeftovers adds the search for deleted
 * rows. A caller need only test the result.
 */
#include "open_database.h"

#include "open_server.h"

#include "passwords.h"
#include "store/errors.h"
#include "store/file_book_store.h"
#include "store/server_book_store.h"
#include "store/statements.h"

namespace dbtool {
namespace {

// The database is made before the store that works on it and closed after it.
struct FileDatabase {
  store::Database database;
};

// Base classes are built in the order listed, so database exists when it is passed to
// FileBookStore. As a plain member of this class it would be built after that base and destroyed
// before it.
class OpenedFile : private FileDatabase, public store::FileBookStore {
 public:
  OpenedFile() : store::FileBookStore(database) {}
  store::Database& file() { return database; }
};

}  // namespace

bool openDatabase(const Invocation& invocation, store::Database& database) {
  if (!invocation.databaseExists()) return false;
  const std::optional<QString> password = currentPassword(invocation.database, invocation);
  if (!password) return false;
  const int error = store::defaultWorkspace().OpenDatabase(
      invocation.database, false, false, store::connectString(*password), database);
  if (error != store::errNone) {
    invocation.fail(QStringLiteral("cannot open %1: %2")
                        .arg(invocation.database, QString::fromUtf8(store::describe(error))));
    return false;
  }
  // The table's name is the book's name followed by kRefComData, so the check looks at the book
  // the invocation names and not at the other one.
  if (!database.hasTable(invocation.book + store::kRefComData)) {
    invocation.fail(QStringLiteral("%1 is not a wiKu database (it has no %2 table)")
                        .arg(invocation.database, invocation.book + store::kRefComData));
    return false;
  }
  return true;
}

std::unique_ptr<store::BookStore> openBooks(const Invocation& invocation) {
  if (!invocation.server.isEmpty()) {
    auto server = std::make_unique<store::ServerBookStore>();
    if (!openServer(invocation, *server)) return nullptr;
    return server;
  }
  // The one object holds both the store and its database, so the pointer returned keeps the two
  // alive together.
  auto opened = std::make_unique<OpenedFile>();
  if (!openDatabase(invocation, opened->file())) return nullptr;
  return opened;
}

std::unique_ptr<store::BookStore> openLeftovers(const Invocation& invocation,
                                                store::Leftovers& found) {
  std::unique_ptr<store::BookStore> books = openBooks(invocation);
  if (!books) return nullptr;
  if (const int error = books->findLeftovers(store::Book(invocation.book), found)) {
    invocation.fail(QString::fromUtf8(store::describe(error)));
    return nullptr;
  }
  return books;
}

// Any name other than "fornecedores" gives "customers".
QString bookName(const Invocation& invocation) {
  return invocation.book == QLatin1String("fornecedores") ? QStringLiteral("suppliers")
                                                          : QStringLiteral("customers");
}

}  // namespace dbtool
