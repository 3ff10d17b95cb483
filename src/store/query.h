#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <memory>

#include "store/dao.h"

// A statement prepared once and run many times with new values, for work on whole books
// (exports, imports, clean-ups) where preparing each row's statement anew would cost more
// than the row. Values are always bound, never put into the text. A Query must end before
// the Database it was made on is closed.
namespace store {

class Query {
 public:
  Query(Database& database, const QString& text);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Binds PARAMS and runs the statement from its start: a write is carried out, a read is
  // positioned on its first row (or at its end).
  int exec(const QVariantList& params = {});
  bool hasRow() const { return m_hasRow; }
  int next();
  // Ends a read left before its end: until then the file stays locked against other programs'
  // writes.
  void reset();
  // The fast way for writes of many rows: values bound one by one (a text as UTF-8 without an
  // object per value, an empty one as Null when EMPTY_AS_NULL), then run once. A failed bind
  // is returned by run.
  void bind(int index, QStringView text, bool emptyAsNull = false);
  void bind(int index, qlonglong value);
  int run();

  // The column of the current row as text; Null reads as empty text.
  QString text(int column) const;
  // The column's UTF-8 bytes, valid until the next step; empty for Null.
  QByteArrayView utf8(int column) const;
  // The column's bytes as stored (a blob is not copied to end it in a zero), valid until the
  // next step; empty for Null.
  QByteArrayView bytes(int column) const;
  qlonglong integer(int column) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
  bool m_hasRow = false;
};

}  // namespace store
