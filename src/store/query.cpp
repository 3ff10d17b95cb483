/*
 * Runs one prepared SQLite statement again and again with new values. exec binds a whole list and
 * leaves the statement on its first row for next and the column readers, while the bind calls
 * followed by run carry out one write and reset it at once. Both ways share the statement in Impl,
 * and an error met while preparing is kept there and returned by each later exec or run.
 */
#include "store/query.h"

#include <QStringEncoder>
#include <utility>
#include <vector>

#include "store/connection.h"
#include "store/errors.h"

namespace store {

struct Query::Impl {
  sqlite3* db = nullptr;
  SqlStatement statement;
  QString text;
  int prepareError = errNone;
  // The first failure among the binds since the last run; later ones do not replace it.
  int bindResult = SQLITE_OK;
  // Each slot's text is encoded into its own buffer, which the engine reads when the
  // statement runs: no copy and no allocation per value once the buffers have grown.
  QStringEncoder encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  std::vector<QByteArray> slotTexts;

  // Ready for new values: a statement that has run is reset first.
  sqlite3_stmt* unbound() {
    sqlite3_stmt* handle = statement.handle();
    // SQLite refuses to bind to a statement that is between a step and its reset. The reset keeps
    // the bindings, so a slot not bound again keeps its former value.
    if (handle && sqlite3_stmt_busy(handle)) sqlite3_reset(handle);
    return handle;
  }
  void keep(int rc) {
    if (bindResult == SQLITE_OK) bindResult = rc;
  }
};

Query::Query(Database& database, const QString& text) : d(std::make_unique<Impl>()) {
  d->text = text;
  if (!database.isOpen()) {
    d->prepareError = errDatabaseNotOpen;
    return;
  }
  d->db = database.d->db;
  const int rc = d->statement.prepareUnbound(d->db, text);
  if (rc != SQLITE_OK) d->prepareError = errorFromSqlite(d->db, rc);
}

Query::~Query() = default;

int Query::exec(const QVariantList& params) {
  m_hasRow = false;
  if (d->prepareError != errNone) return d->prepareError;
  const int rc = d->statement.rebind(params);
  if (rc != SQLITE_OK) return errorFromSqlite(d->db, rc);
  return next();
}

int Query::next() {
  const int rc = d->statement.step();
  // The end of the rows is no error: it gives errNone with hasRow false.
  m_hasRow = rc == SQLITE_ROW;
  return m_hasRow || rc == SQLITE_DONE ? errNone : errorFromSqlite(d->db, rc);
}

void Query::reset() {
  m_hasRow = false;
  if (d->prepareError == errNone) sqlite3_reset(d->statement.handle());
}

void Query::bind(int index, QStringView text, bool emptyAsNull) {
  if (d->prepareError != errNone) return;
  sqlite3_stmt* handle = d->unbound();
  if (emptyAsNull && text.isEmpty()) {
    d->keep(sqlite3_bind_null(handle, index));
    return;
  }
  // Checked before the buffers are touched: index 0 would wrap round in index - 1, and one too
  // large would grow the vector for a slot the statement lacks.
  if (index < 1 || index > sqlite3_bind_parameter_count(handle)) {
    d->keep(SQLITE_RANGE);
    return;
  }
  if (d->slotTexts.size() < size_t(index)) d->slotTexts.resize(size_t(index));
  QByteArray& utf8 = d->slotTexts[size_t(index - 1)];
  // requiredSpace is an upper bound, so the length bound below is measured up to END.
  utf8.resize(d->encoder.requiredSpace(text.size()));
  const char* end = d->encoder.appendToBuffer(utf8.data(), text);
  d->keep(sqlite3_bind_text(handle, index, utf8.constData(), int(end - utf8.constData()),
                            SQLITE_STATIC));
}

void Query::bind(int index, qlonglong value) {
  if (d->prepareError == errNone) d->keep(sqlite3_bind_int64(d->unbound(), index, value));
}

int Query::run() {
  m_hasRow = false;
  if (d->prepareError != errNone) return d->prepareError;
  // Cleared even when it is returned, so that one bad row does not fail the next.
  const int bound = std::exchange(d->bindResult, SQLITE_OK);
  if (bound != SQLITE_OK) return errorFromSqlite(d->db, bound);
  const int rc = d->statement.step();
  const int error = rc == SQLITE_ROW || rc == SQLITE_DONE ? errNone : errorFromSqlite(d->db, rc);
  sqlite3_reset(d->statement.handle());
  return error;
}

QString Query::text(int column) const {
  const QByteArrayView bytes = utf8(column);
  return bytes.data() ? QString::fromUtf8(bytes) : QString();
}

QByteArrayView Query::utf8(int column) const {
  const auto* bytes =
      reinterpret_cast<const char*>(sqlite3_column_text(d->statement.handle(), column));
  // The length is asked for after the text, because column_text may first convert the value to
  // UTF-8.
  return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(d->statement.handle(), column))
               : QByteArrayView();
}

QByteArrayView Query::bytes(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(d->statement.handle(), column));
  return data ? QByteArrayView(data, sqlite3_column_bytes(d->statement.handle(), column))
              : QByteArrayView();
}

qlonglong Query::integer(int column) const {
  return sqlite3_column_int64(d->statement.handle(), column);
}

}  // namespace store
