/*
 * Puts the program's full-text tables to the test over a read-only connection that lives as long
 * as the object. A failed open leaves a null handle, which isOpen() reports. The query text is
 * assembled from the words typed, while the values are bound in the order of their placeholders.
 */
#include "raw_fts.h"

#include <sqlcipher/sqlite3.h>

#include <QStringList>

#include "store/find_words.h"

namespace bench {

// The key must be set before anything is read. sqlite3_key does not check it: a wrong password
// shows only when a statement first reads the file.
RawFts::RawFts(const QString& path, const QByteArray& password) {
  if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
          SQLITE_OK ||
      (!password.isEmpty() &&
       sqlite3_key(m_db, password.constData(), int(password.size())) != SQLITE_OK)) {
    sqlite3_close(m_db);
    m_db = nullptr;
  }
  // Waits up to two seconds for a lock, as the program may be writing its index meanwhile.
  if (m_db) sqlite3_busy_timeout(m_db, 2000);
}

RawFts::~RawFts() {
  sqlite3_close(m_db);
}

int RawFts::query(const QString& text) {
  // The words as prefix terms, every one in the same company; a number of three or more digits
  // is found among its words or among the inner parts of numbers, as the program does.
  QStringList words, numbers;
  for (const QString& word : store::findwords::words(text))
    (store::findwords::looksInsideNumbers(word) ? numbers : words) << '"' + word + "*\"";
  if (words.isEmpty() && numbers.isEmpty()) return 0;
  const QString eitherTable =
      "SELECT docid FROM wikuFind WHERE wikuFind MATCH ? "
      "UNION SELECT docid FROM wikuFindParts WHERE wikuFindParts MATCH ?";
  // For "ana 342" the word makes the main query and the number a filter, "AND docid IN (...)". For
  // "342 555" the first number becomes the main query and the second the filter, after WHERE.
  QString sql;
  QStringList params, filters;
  if (!words.isEmpty()) {
    sql = "SELECT docid FROM wikuFind WHERE wikuFind MATCH ?";
    params << words.join(' ');
  }
  for (const QString& number : numbers) {
    if (sql.isEmpty())
      sql = "SELECT docid FROM (" + eitherTable + ")";
    else
      filters << "docid IN (" + eitherTable + ")";
    // Two values per number, matching the two placeholders of eitherTable; position 1 puts the
    // mark just inside the opening quote.
    params << number << QString(number).insert(1, QChar(store::findwords::kPartMark));
  }
  if (!filters.isEmpty()) sql += (words.isEmpty() ? " WHERE " : " AND ") + filters.join(" AND ");
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
    return -1;
  // SQLITE_STATIC makes SQLite keep the pointers without copying, so these bytes must outlive the
  // statement.
  QList<QByteArray> bound;
  for (const QString& param : params) bound << param.toUtf8();
  for (int i = 0; i < bound.size(); ++i)
    sqlite3_bind_text(statement, i + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
  int rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    sqlite3_column_int64(statement, 0);
    ++rows;
  }
  sqlite3_finalize(statement);
  return rows;
}

bool RawFts::indexBuilt() {
  sqlite3_stmt* statement = nullptr;
  bool built = false;
  // If the queue's table does not exist yet, preparing fails and the answer is false, as it is on
  // any other error; a caller that polls simply asks again.
  if (sqlite3_prepare_v2(m_db, "SELECT NOT EXISTS (SELECT 1 FROM wikuFindPending)", -1, &statement,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    built = sqlite3_column_int(statement, 0) == 1;
  sqlite3_finalize(statement);
  return built;
}

}  // namespace bench
