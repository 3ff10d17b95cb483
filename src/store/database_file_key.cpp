#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "store/connection.h"
#include "store/database_file.h"
#include "store/errors.h"

namespace store {
namespace {

// Writes the whole content of the open database DB into a new file NEW_FILE keyed with
// NEW_PASSWORD (empty: plain). The key is bound as a value, never written into the statement.
int exportTo(sqlite3* db, const QString& newFile, const QString& newPassword) {
  int error = executeStatement(db, "ATTACH DATABASE ? AS rekeyed KEY ?", {newFile, newPassword});
  if (error != errNone) return error;
  error = executeStatement(db, "SELECT sqlcipher_export('rekeyed')");
  const int detached = executeStatement(db, "DETACH DATABASE rekeyed");
  return error != errNone ? error : detached;
}

// A new file beside PATH that does not exist yet.
QString siblingName(const QString& path) {
  for (int n = 1;; ++n) {
    const QString name = QString("%1.rekey-%2").arg(path).arg(n);
    if (!QFileInfo::exists(name)) return name;
  }
}

// Encrypting a plain file or decrypting an encrypted one needs a new file: the engine cannot
// change a file between these two forms in place.
int rewriteWithKey(const QString& path, const QString& oldPassword, const QString& newPassword) {
  const QString newFile = siblingName(path);
  int error = errNone;
  {
    sqlite3* db = nullptr;
    ConnectionCloser close(db);
    // The attached new file is created through this connection, so it needs the right to.
    error =
        openReadableConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, oldPassword, db);
    if (error == errNone) error = exportTo(db, newFile, newPassword);
  }
  QStringList problems;
  if (error == errNone) error = checkIntegrity(newFile, newPassword, problems);
  if (error == errNone && !problems.isEmpty()) error = errCorrupt;
  if (error == errNone) QFile::setPermissions(newFile, QFile::permissions(path));
  // rename() replaces the old file in one step: readers see either file whole.
  if (error == errNone &&
      std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(path).constData()) != 0)
    error = errDatabaseReadOnly;
  if (error != errNone) {
    QFile::remove(newFile);
    QFile::remove(newFile + "-journal");
  }
  return error;
}

}  // namespace

int changeKey(const QString& path, const QString& oldPassword, const QString& newPassword) {
  if (oldPassword.isEmpty() || newPassword.isEmpty()) {
    if (oldPassword.isEmpty() && newPassword.isEmpty()) {
      // Nothing to change; still say whether the file opens as it is.
      sqlite3* db = nullptr;
      ConnectionCloser close(db);
      return openReadableConnection(path, SQLITE_OPEN_READONLY, {}, db);
    }
    return rewriteWithKey(path, oldPassword, newPassword);
  }
  sqlite3* db = nullptr;
  ConnectionCloser close(db);
  int error = openReadableConnection(path, SQLITE_OPEN_READWRITE, oldPassword, db);
  if (error != errNone) return error;
  // The engine re-encrypts every page inside one transaction of its own.
  const QByteArray key = newPassword.toUtf8();
  const int rc = sqlite3_rekey(db, key.constData(), int(key.size()));
  return rc == SQLITE_OK ? errNone : errorFromSqlite(db, rc);
}

}  // namespace store
