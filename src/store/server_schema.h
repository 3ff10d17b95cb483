#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "store/book.h"

// The books' tables on a PostgreSQL server: the file's tables with the file's columns, so that
// psql shows the same shape, each row with an id (the order rows were added, which is the
// lists' order) and the key of its names (the store's upper-case form, written by the program)
// under a unique index, so that the server itself refuses a name that is taken. The person's
// settings have a row per database user.
namespace store {

class ServerConnection;

// A book table on the server: the file's table and the key column of each name column.
struct ServerTable {
  QString name;        // e.g. "clientesRefData"
  QStringList names;   // ref, or ref and com
  QStringList keys;    // refkey, or refkey and comkey
  QStringList fields;  // the field columns, in the book's column order
};

// The five tables of BOOK: Ref, RefData, RefCom, RefComData, RefMemo.
ServerTable serverTable(const Book& book, const char* suffix);

// The condition that the row's names are KEYS' values, bound from $FIRST on: served by the
// unique index, which holds a digest of each key so that long names fit in it.
QString serverKeyCondition(const ServerTable& table, int first);

// Table name (as the server folds it) to its column names, for the tables of the current
// schema, or only for TABLE when it is given.
int readServerColumns(ServerConnection& connection, QHash<QString, QSet<QString>>& columns,
                      const QString& table = {});

// Creates every table in a database that holds none of them, with the find index's;
// errTableExists (nothing created) when one of these names is taken.
int createServerTables(ServerConnection& connection);

// Empty, or why the database cannot hold the books: a table or column missing, or tables of
// another program.
QString checkServerTables(ServerConnection& connection);

}  // namespace store
