#include <QRegularExpression>
#include <optional>

#include "store/errors.h"
#include "store/recordset_impl.h"

namespace store {
namespace {

// The connection's page cache held to another size while an object lives, and given back after.
class CacheSize {
 public:
  // SIZE as the engine's setting takes it: pages, or kibibytes when negative.
  CacheSize(sqlite3* db, int size) : m_db(db) {
    SqlStatement current;
    if (current.prepare(db, "PRAGMA cache_size") != SQLITE_OK || current.step() != SQLITE_ROW)
      return;
    m_saved = current.value(0);
    executeStatement(db, "PRAGMA cache_size = " + QString::number(size));
  }
  ~CacheSize() {
    if (m_saved.isValid()) executeStatement(m_db, "PRAGMA cache_size = " + m_saved.toString());
  }
  CacheSize(const CacheSize&) = delete;
  CacheSize& operator=(const CacheSize&) = delete;

 private:
  sqlite3* m_db;
  QVariant m_saved;
};

}  // namespace

Database::Database() = default;
Database::~Database() {
  Close();
}

bool Database::isOpen() const {
  return d && d->db;
}

int Database::OpenRecordset(const Statement& statement, Recordset& recordset) {
  recordset.Close();
  if (!isOpen()) return errDatabaseNotOpen;
  auto impl = std::make_unique<Recordset::Impl>(d);
  const int rc = impl->statement.prepare(d->db, statement.text, statement.params);
  if (rc != SQLITE_OK) return errorFromSqlite(d->db, rc);
  for (int column = 0; column < impl->statement.columnCount(); ++column)
    impl->columns.append(impl->statement.columnName(column));
  impl->table = statement.table;
  const int error = impl->fetch();
  if (error != errNone) return error;
  recordset.d = std::move(impl);
  return errNone;
}

int Database::readTexts(const Statement& statement, const QString& column, QStringList& texts) {
  if (!isOpen()) return errDatabaseNotOpen;
  // A list read without a key walks its whole table, each page once: a few pages of cache cover
  // the walk down the tree, where the engine's default cache would keep megabytes of pages never
  // read again. A keyed list reads a few pages and leaves the cache to the reads that follow.
  std::optional<CacheSize> cache;
  if (statement.params.isEmpty()) cache.emplace(d->db, 16);
  SqlStatement query;
  int rc = query.prepare(d->db, statement.text, statement.params);
  if (rc != SQLITE_OK) return errorFromSqlite(d->db, rc);
  int index = 0;
  while (index < query.columnCount() &&
         query.columnName(index).compare(column, Qt::CaseInsensitive) != 0)
    ++index;
  if (index == query.columnCount()) return errNoSuchColumn;
  while ((rc = query.step()) == SQLITE_ROW) {
    if (sqlite3_column_type(query.handle(), index) == SQLITE_NULL) continue;
    QString text = query.text(index);
    if (!text.isEmpty()) texts.append(std::move(text));
  }
  return rc == SQLITE_DONE ? errNone : errorFromSqlite(d->db, rc);
}

int Database::Execute(const QString& statementText) {
  if (!isOpen()) return errDatabaseNotOpen;
  // Memo, the long-text type the notes tables are created with; SQLite would give a column
  // declared Memo numeric affinity.
  static const QRegularExpression memoType("\\bMemo\\b", QRegularExpression::CaseInsensitiveOption);
  return executeStatement(d->db, QString(statementText).replace(memoType, "TEXT"));
}

bool Database::hasTable(const QString& table) {
  if (!isOpen()) return false;
  SqlStatement statement;
  return statement.prepare(d->db,
                           "SELECT 1 FROM sqlite_master WHERE type = 'table' "
                           "AND name = ? COLLATE NOCASE",
                           {table}) == SQLITE_OK &&
         statement.step() == SQLITE_ROW;
}

QStringList Database::columnNames(const QString& table) {
  QStringList names;
  if (!isOpen()) return names;
  // The engine names the result columns without reading a row. A name cannot be bound as a
  // parameter: it is quoted as an identifier.
  const QString quoted = '"' + QString(table).replace('"', QLatin1String("\"\"")) + '"';
  SqlStatement statement;
  if (statement.prepare(d->db, "SELECT * FROM " + quoted + " LIMIT 0") != SQLITE_OK) return names;
  for (int column = 0; column < statement.columnCount(); ++column)
    names << statement.columnName(column);
  return names;
}

int Database::withCacheSize(int size, const std::function<int()>& steps) {
  if (!isOpen()) return errDatabaseNotOpen;
  const CacheSize cache(d->db, size);
  return steps();
}

int Database::inTransaction(const std::function<int()>& steps) {
  if (!isOpen()) return errDatabaseNotOpen;
  // Inside another one's steps: the outer transaction keeps or undoes these with its own.
  if (!sqlite3_get_autocommit(d->db)) return steps();
  // The write lock is taken at once, so another program holding it refuses the whole step.
  int error = executeStatement(d->db, "BEGIN IMMEDIATE");
  if (error != errNone) return error;
  error = steps();
  if (error == errNone) error = executeStatement(d->db, "COMMIT");
  if (error != errNone) executeStatement(d->db, "ROLLBACK");
  return error;
}

void Database::Close() {
  if (d) d->close();
  d.reset();
}

}  // namespace store
