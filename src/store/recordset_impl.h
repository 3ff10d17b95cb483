#pragma once

// Private to the store: the state behind a Recordset.
#include <QList>
#include <QPair>

#include "store/connection.h"

namespace store {

struct Recordset::Impl {
  enum class Mode { None, Editing, Adding };

  // Keeps the connection's state alive; its db is null once the database was closed.
  std::shared_ptr<Database::Impl> connection;
  SqlStatement statement;  // stepped lazily: one row at a time
  QString table;           // non-empty: updatable, column 0 is the row id
  QStringList columns;     // every result column, the row id included
  QVariantList row;        // the current row's values
  bool eof = true;
  bool rowDeleted = false;  // the current row was deleted through this recordset
  Mode mode = Mode::None;
  QList<QPair<QString, QVariant>> pending;  // columns set since Edit or AddNew, in order

  Impl(std::shared_ptr<Database::Impl> owner);
  ~Impl();
  // Finalizes the statement and forgets the connection (the recordset is then closed).
  void release();
  // Steps to the next row; EOF when there is none or the engine fails.
  int fetch();
  // Index of COLUMN (case-insensitive) among the readable columns, or -1.
  int columnIndex(const QString& column) const;
  bool hasCurrentRow() const { return !eof && !rowDeleted; }
};

}  // namespace store
