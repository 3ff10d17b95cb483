#pragma once

#include <QString>

#include "store/file_book_store.h"

// Generated books on either engine: a file's books with the connection they own, and a
// generated file moved onto a PostgreSQL database as 'wiku-db migrate --to' moves it.
namespace bench {

struct FileDatabase {
  store::Database database;
};

// The books of the file PATH on a connection of their own.
class OpenedFile : private FileDatabase, public store::FileBookStore {
 public:
  explicit OpenedFile(const QString& path);
};

// Copies the books of the file PATH into the empty database CONNINFO. Returns an empty text,
// or what failed.
QString moveToServer(const QString& path, const QString& conninfo);

}  // namespace bench
