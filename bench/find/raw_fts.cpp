#include "raw_fts.h"

#include <sqlcipher/sqlite3.h>

#include <QStringList>

#include "store/find_words.h"

namespace bench {

RawFts::RawFts(const QString& path) {
  if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(m_db);
    m_db = nullptr;
  }
  if (m_db) sqlite3_busy_timeout(m_db, 2000);
}

RawFts::~RawFts() {
  sqlite3_close(m_db);
}

int RawFts::query(const QString& text) {
  QStringList terms;
  for (const QString& word : store::findwords::words(text)) {
    // A number is also looked for among the inner parts of numbers, as the program does.
    terms << '"' + word + "*\"" +
                 (store::findwords::looksInsideNumbers(word)
                      ? QString(" OR \"%1%2*\"").arg(QChar(store::findwords::kPartMark), word)
                      : QString());
  }
  if (terms.isEmpty()) return 0;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(m_db, "SELECT docid FROM wikuFind WHERE wikuFind MATCH ?", -1, &statement,
                         nullptr) != SQLITE_OK)
    return -1;
  const QByteArray match = terms.join(' ').toUtf8();
  sqlite3_bind_text(statement, 1, match.constData(), int(match.size()), SQLITE_STATIC);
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
  if (sqlite3_prepare_v2(m_db, "SELECT NOT EXISTS (SELECT 1 FROM wikuFindPending)", -1, &statement,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    built = sqlite3_column_int(statement, 0) == 1;
  sqlite3_finalize(statement);
  return built;
}

}  // namespace bench
