/*
 * Owns one sqlite3_stmt from preparing to finalizing and moves values between Qt's variants and
 * SQLite's storage classes. Text is prepared first, values are bound, and step then moves to each
 * row; the readers of values need a step that returned SQLITE_ROW. Rebinding runs the same
 * prepared statement again with other values.
 */
#include "store/sql_statement.h"

namespace store {

SqlStatement::~SqlStatement() {
  finalize();
}

// SQLite ignores a null statement, so clearing the pointer lets this run repeatedly, as it does
// when the destructor follows a failed prepare.
void SqlStatement::finalize() {
  sqlite3_finalize(m_stmt);
  m_stmt = nullptr;
}

int SqlStatement::prepare(sqlite3* db, const QString& text, const QVariantList& params) {
  int rc = prepareUnbound(db, text);
  if (rc == SQLITE_OK) rc = bind(params);
  // A failed bind drops the statement too, so isPrepared is true only after full success here; a
  // failed rebind keeps it.
  if (rc != SQLITE_OK) finalize();
  return rc;
}

int SqlStatement::prepareUnbound(sqlite3* db, const QString& text) {
  finalize();
  const QByteArray utf8 = text.toUtf8();
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
  if (rc != SQLITE_OK) {
    finalize();
    return rc;
  }
  // One statement only: a second one would run unseen by the caller.
  const QByteArray rest = QByteArray(tail).trimmed();
  // Blank text or a lone comment gives SQLITE_OK with a null statement, hence the first test.
  // "SELECT 1;;" passes because the rest is ";", while "SELECT 1; -- x" is refused.
  if (m_stmt == nullptr || !(rest.isEmpty() || rest == ";")) {
    finalize();
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

int SqlStatement::bind(const QVariantList& params) {
  // Checked before binding, since SQLite would silently read a parameter left without a value as
  // Null.
  if (params.size() != sqlite3_bind_parameter_count(m_stmt)) return SQLITE_RANGE;
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& param = params.at(i);
    const int index = i + 1;
    int rc = SQLITE_OK;
    switch (param.typeId()) {
      case QMetaType::UnknownType:
      case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
      case QMetaType::Bool:
        // Booleans are stored as 16-bit values: True = -1.
        rc = sqlite3_bind_int(m_stmt, index, param.toBool() ? -1 : 0);
        break;
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
        rc = sqlite3_bind_int64(m_stmt, index, param.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, index, param.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = param.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which this local array releases at the end
        // of the case.
        rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()),
                               SQLITE_TRANSIENT);
        break;
      }
      default: {
        // A null QString is exempt and is stored as empty text; a null value of another type, such
        // as a QDate, becomes Null.
        if (param.isNull() && param.typeId() != QMetaType::QString) {
          rc = sqlite3_bind_null(m_stmt, index);
          break;
        }
        const QByteArray utf8 = param.toString().toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

int SqlStatement::rebind(const QVariantList& params) {
  if (!m_stmt) return SQLITE_MISUSE;
  // SQLite refuses to bind to a statement in mid-run, so the reset comes first. Its result is
  // ignored because it only repeats the last step's error. A reset keeps old values, so they are
  // cleared separately.
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
  return bind(params);
}

int SqlStatement::step() {
  return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
}

int SqlStatement::columnCount() const {
  return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SqlStatement::columnName(int column) const {
  return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant SqlStatement::value(int column) const {
  switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
      return qlonglong(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(m_stmt, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
      // The length is asked for after the text, as fetching the text may convert it and change its
      // size. Passing it keeps any zero characters inside the text.
      return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
      return QByteArray(bytes, sqlite3_column_bytes(m_stmt, column));
    }
    default:
      return {};
  }
}

QVariantList SqlStatement::row() const {
  QVariantList values;
  const int count = columnCount();
  values.reserve(count);
  for (int column = 0; column < count; ++column) values.append(value(column));
  return values;
}

QString SqlStatement::text(int column) const {
  // Text takes the short way without a QVariant; other storage classes go through value and
  // textOf.
  if (sqlite3_column_type(m_stmt, column) != SQLITE_TEXT) return textOf(value(column));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

QString textOf(const QVariant& value) {
  switch (value.typeId()) {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2, held as 0.30000000000000004,
    // gives "0.3".
    case QMetaType::Double:
      // The engine's own text form of a real number.
      return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
      return QString::fromUtf8(value.toByteArray());
    default:
      return value.toString();
  }
}

}  // namespace store
