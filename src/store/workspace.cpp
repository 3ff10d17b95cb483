#include <QFileInfo>

#include "store/connection.h"
#include "store/errors.h"

namespace store {
namespace {

// The password is everything after "pwd=", so it may hold any character, ';' included.
QString passwordOf(const QString& connect) {
  const QLatin1String marker("pwd=");
  const qsizetype at = connect.indexOf(marker, 0, Qt::CaseInsensitive);
  return at < 0 ? QString() : connect.mid(at + marker.size());
}

}  // namespace

QString connectString(const QString& password) {
  return "Ms Access; pwd=" + password;
}

Workspace& defaultWorkspace() {
  static Workspace workspace;
  return workspace;
}

int Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                            const QString& connect, Database& database) {
  database.Close();
  const QFileInfo file(path);
  if (!file.exists()) return errFileNotFound;
  if (file.isDir()) return errFileNotOpenable;
  sqlite3* db = nullptr;
  // Never SQLITE_OPEN_CREATE: a missing file is an error, not a new database.
  int error = openConnection(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                             passwordOf(connect), db);
  if (error != errNone) return error;
  auto impl = std::make_shared<Database::Impl>();
  impl->db = db;
  if (exclusive) error = executeStatement(db, "PRAGMA locking_mode = EXCLUSIVE");
  // The engine reads the file (and checks the key) only when a statement needs it: read the
  // schema now, so a wrong password, a file that is no database or a lock held by another
  // program shows here. Reading writes nothing to the file.
  if (error == errNone) error = executeStatement(db, "SELECT count(*) FROM sqlite_master");
  if (error != errNone) return error;
  database.d = std::move(impl);
  return errNone;
}

}  // namespace store
