/*
 * Opens a book file as a store on its own connection, and copies such a file into a PostgreSQL
 * database with table creation and copying inside one server transaction.
 */
#include "server_books.h"

#include <QElapsedTimer>
#include <QTextStream>

#include "maintenance/book_copy.h"
#include "store/errors.h"
#include "store/server_book_store.h"

namespace bench {

// FileDatabase is the first base, so the database member exists before FileBookStore receives it;
// the body then opens it.
OpenedFile::OpenedFile(const QString& path) : store::FileBookStore(database) {
  store::defaultWorkspace().OpenDatabase(path, false, false, store::connectString({}), database);
}

QString moveToServer(const QString& path, const QString& conninfo) {
  OpenedFile file(path);
  store::ServerBookStore server;
  if (server.open(conninfo) != store::errNone) return server.lastMessage();
  QElapsedTimer timer;
  timer.start();
  const int error = server.inTransaction([&] {
    const int made = server.createTables();
    // A failed table creation is returned at once and nothing is copied.
    return made != store::errNone ? made : maintenance::copyBooks(file, server);
  });
  if (error != store::errNone)
    return QStringLiteral(
               "the book cannot be moved to the server (it must be an empty "
               "database): %1 %2")
        .arg(QString::fromUtf8(store::describe(error)), server.lastMessage());
  QTextStream(stderr) << "moved to the server in " << timer.elapsed() << " ms\n";
  return {};
}

}  // namespace bench
