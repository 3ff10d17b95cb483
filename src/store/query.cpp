#include "store/query.h"

#include "store/connection.h"
#include "store/errors.h"

namespace store {

struct Query::Impl {
  sqlite3* db = nullptr;
  SqlStatement statement;
  QString text;
  int prepareError = errNone;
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
  m_hasRow = rc == SQLITE_ROW;
  return m_hasRow || rc == SQLITE_DONE ? errNone : errorFromSqlite(d->db, rc);
}

QString Query::text(int column) const {
  const QByteArrayView bytes = utf8(column);
  return bytes.data() ? QString::fromUtf8(bytes) : QString();
}

QByteArrayView Query::utf8(int column) const {
  const auto* bytes =
      reinterpret_cast<const char*>(sqlite3_column_text(d->statement.handle(), column));
  return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(d->statement.handle(), column))
               : QByteArrayView();
}

qlonglong Query::integer(int column) const {
  return sqlite3_column_int64(d->statement.handle(), column);
}

}  // namespace store
