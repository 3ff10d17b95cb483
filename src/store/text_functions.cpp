#include <QCollator>

#include "store/connection.h"
#include "store/textkey.h"

// The program's own comparison of names (upper case for all of Unicode) and its text order,
// available to the store's queries on every connection it opens.
namespace store {
namespace {

QString textArgument(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void upperFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const QByteArray upper = upperKey(textArgument(arguments[0])).toUtf8();
  sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

int localeCompare(void* collator, int lengthA, const void* a, int lengthB, const void* b) {
  const QString textA = QString::fromUtf8(static_cast<const char*>(a), lengthA);
  const QString textB = QString::fromUtf8(static_cast<const char*>(b), lengthB);
  const int order = static_cast<QCollator*>(collator)->compare(textA, textB);
  if (order != 0) return order;
  // Texts the locale holds equal still get a fixed order, so sorting is repeatable.
  const int common = qMin(lengthA, lengthB);
  const int bytes = common > 0 ? memcmp(a, b, size_t(common)) : 0;
  return bytes != 0 ? bytes : lengthA - lengthB;
}

void deleteCollator(void* collator) {
  delete static_cast<QCollator*>(collator);
}

}  // namespace

void registerTextFunctions(sqlite3* db) {
  sqlite3_create_function(db, kUpperFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          upperFunction, nullptr, nullptr);
  sqlite3_create_collation_v2(db, kLocaleCollation, SQLITE_UTF8, new QCollator(), localeCompare,
                              deleteCollator);
}

}  // namespace store
