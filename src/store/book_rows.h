#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "store/book.h"
#include "store/dao.h"

// A whole book read at once: every row of its tables in row order, and the records the
// program shows from them. The program links rows only by equal names, ignoring case, and
// reads the first data row of a name; the same rules hold here.
namespace store {

struct BookRow {
  qlonglong rowid = 0;
  QString ref;
  QString com;
  QStringList fields;  // the table's field columns in the book's column order
};

struct BookRows {
  QList<BookRow> refs, refData, refCom, refComData;
  QList<BookRow> refMemo;  // its field: the notes document
};

// Reads the four record tables and the notes table (none when it does not exist yet); rows
// without a name are left out.
int readBookRows(store::Database& database, const store::Book& book, BookRows& rows);

// The first data row of each name (or name pair), by its key (store/textkey.h).
QHash<QString, const BookRow*> firstRows(const QList<BookRow>& rows, bool byContact);

}  // namespace store
