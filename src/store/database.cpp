#include <QRegularExpression>

#include "store/errors.h"
#include "store/recordset_impl.h"

namespace store {

Database::Database() = default;
Database::~Database() { Close(); }

bool Database::isOpen() const { return d && d->db; }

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

int Database::Execute(const QString& statementText) {
  if (!isOpen()) return errDatabaseNotOpen;
  // Jet's long-text type; SQLite would give a column named Memo numeric affinity.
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

int Database::inTransaction(const std::function<int()>& steps) {
  if (!isOpen()) return errDatabaseNotOpen;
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
