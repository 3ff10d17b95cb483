/*
 * Walks a query's rows one at a time and, when a table is named, writes changes back to it by row
 * id. Edit or AddNew sets the mode, setValue gathers columns in the pending list, and Update turns
 * them into one UPDATE or INSERT. Moving on, Delete and a new Edit or AddNew drop what is still
 * pending.
 */
#include "store/errors.h"
#include "store/recordset_impl.h"

namespace store {
namespace {

QString quoted(const QString& identifier) {
  // Doubles the quotes inside a name, so that a"b becomes "a""b" and stays one identifier.
  return '"' + QString(identifier).replace('"', QLatin1String("\"\"")) + '"';
}

}  // namespace

Recordset::Impl::Impl(std::shared_ptr<Database::Impl> owner) : connection(std::move(owner)) {
  // The connection holds a bare pointer to this object, which release has to take out before the
  // object goes.
  connection->recordsets.push_back(this);
}

Recordset::Impl::~Impl() {
  release();
}

void Recordset::Impl::release() {
  statement.finalize();
  // Must come before the reset below, which may destroy the list. The check lets the destructor
  // call this again after an earlier release.
  if (connection) std::erase(connection->recordsets, this);
  connection.reset();
  eof = true;
  row.clear();
  mode = Mode::None;
  pending.clear();
}

int Recordset::Impl::fetch() {
  const int rc = statement.step();
  rowDeleted = false;
  if (rc == SQLITE_ROW) {
    row = statement.row();
    eof = false;
    return errNone;
  }
  // A failed step counts as the end too, so the row before it can no longer be read or edited.
  row.clear();
  eof = true;
  return errorFromSqlite(connection->db, rc);
}

int Recordset::Impl::columnIndex(const QString& column) const {
  // Column 0 of an updatable recordset is the row id, not a field.
  for (int i = table.isEmpty() ? 0 : 1; i < columns.size(); ++i) {
    if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

bool Recordset::isOpen() const {
  return d && d->connection && d->connection->db;
}

bool Recordset::isEOF() const {
  return !isOpen() || d->eof;
}

int Recordset::MoveNext() {
  if (!isOpen()) return errDatabaseNotOpen;
  // Only the end stops a move: a deleted row can be left in the usual way.
  if (d->eof) return errNoCurrentRecord;
  // Moving on abandons an unfinished Edit or AddNew.
  d->mode = Impl::Mode::None;
  d->pending.clear();
  return d->fetch();
}

QVariant Recordset::value(const QString& column) const {
  // A closed recordset, a missing row, an unknown column and a stored Null all look the same here;
  // text tells them apart.
  if (!isOpen() || !d->hasCurrentRow()) return {};
  const int index = d->columnIndex(column);
  return index < 0 ? QVariant() : d->row.at(index);
}

int Recordset::text(const QString& column, QString& out) const {
  if (!isOpen()) return errDatabaseNotOpen;
  if (!d->hasCurrentRow()) return errNoCurrentRecord;
  const int index = d->columnIndex(column);
  if (index < 0) return errNoSuchColumn;
  const QVariant& value = d->row.at(index);
  if (value.isNull()) return errInvalidUseOfNull;
  out = textOf(value);
  return errNone;
}

int Recordset::setValue(const QString& column, const QVariant& value) {
  if (!isOpen()) return errDatabaseNotOpen;
  if (d->mode == Impl::Mode::None) return errUpdateWithoutEdit;
  const int index = d->columnIndex(column);
  if (index < 0) return errNoSuchColumn;
  // The result's own spelling is kept, so setting "REF" and then "ref" changes one entry and
  // Update names no column twice.
  const QString& name = d->columns.at(index);
  for (auto& entry : d->pending) {
    if (entry.first == name) {
      entry.second = value;
      return errNone;
    }
  }
  d->pending.append({name, value});
  return errNone;
}

int Recordset::Edit() {
  if (!isOpen()) return errDatabaseNotOpen;
  if (d->table.isEmpty()) return errDatabaseReadOnly;
  if (!d->hasCurrentRow()) return errNoCurrentRecord;
  d->mode = Impl::Mode::Editing;
  d->pending.clear();
  return errNone;
}

// Needs no current row, so it also works on an empty result or past the end.
int Recordset::AddNew() {
  if (!isOpen()) return errDatabaseNotOpen;
  if (d->table.isEmpty()) return errDatabaseReadOnly;
  d->mode = Impl::Mode::Adding;
  d->pending.clear();
  return errNone;
}

int Recordset::Update() {
  if (!isOpen()) return errDatabaseNotOpen;
  if (d->mode == Impl::Mode::None) return errUpdateWithoutEdit;
  QStringList names;
  QVariantList params;
  for (const auto& [name, value] : d->pending) {
    names.append(quoted(name));
    params.append(value);
  }
  // One statement per row written: the engine makes each one atomic.
  QString text;
  if (d->mode == Impl::Mode::Adding) {
    text = names.isEmpty() ? QString("INSERT INTO %1 DEFAULT VALUES").arg(quoted(d->table))
                           : QString("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(quoted(d->table), names.join(", "),
                                      QStringList(names.size(), "?").join(", "));
  } else if (!names.isEmpty()) {
    // For columns a and b this gives SET "a" = ?, "b" = ?, and the row id fills the last mark. An
    // Edit with nothing set leaves the text empty and sends nothing.
    text =
        QString("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quoted(d->table), names.join(" = ?, "));
    params.append(d->row.at(0));
  }
  if (!text.isEmpty()) {
    const int error = executeStatement(d->connection->db, text, params);
    // The mode and the pending values stay, so the caller can correct a value and call Update
    // again.
    if (error != errNone) return error;
  }
  if (d->mode == Impl::Mode::Editing) {
    // The row in memory was read before the write and has to follow it. An added row does not
    // become the current one.
    for (const auto& [name, value] : d->pending) d->row[d->columns.indexOf(name)] = value;
  }
  d->mode = Impl::Mode::None;
  d->pending.clear();
  return errNone;
}

int Recordset::Delete() {
  if (!isOpen()) return errDatabaseNotOpen;
  if (d->table.isEmpty()) return errDatabaseReadOnly;
  if (!d->hasCurrentRow()) return errNoCurrentRecord;
  d->mode = Impl::Mode::None;
  d->pending.clear();
  const int error = executeStatement(
      d->connection->db, QString("DELETE FROM %1 WHERE rowid = ?").arg(quoted(d->table)),
      {d->row.at(0)});
  // The position stays on the deleted row, but it no longer counts as current until MoveNext steps
  // past it.
  if (error == errNone) d->rowDeleted = true;
  return error;
}

void Recordset::Close() {
  d.reset();
}

}  // namespace store
