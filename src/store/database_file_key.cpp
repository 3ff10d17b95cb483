#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

#include "store/connection.h"
#include "store/database_file.h"
#include "store/database_file_private.h"
#include "store/errors.h"

namespace store {
namespace {

// A key change's named copy beside the file: "wiKu.mdb.rekey-1".
const QString kKeyChangeInfix = QStringLiteral(".rekey-");

// Opens the copy COPY of the open database DB with NEW_PASSWORD as "rekeyed". The key is bound
// as a value, never written into the statement.
int attachCopy(sqlite3* db, const QString& copy, const QString& newPassword) {
  int error = executeStatement(db, "ATTACH DATABASE ? AS rekeyed KEY ?", {copy, newPassword});
  // The copy is of no use until it is whole, and an unnamed one can have no journal file
  // beside it: its journal stays in memory.
  if (error == errNone) error = executeStatement(db, "PRAGMA rekeyed.journal_mode = MEMORY");
  return error;
}

int detachCopy(sqlite3* db, int error) {
  const int detached = executeStatement(db, "DETACH DATABASE rekeyed");
  return error != errNone ? error : detached;
}

// Writes the whole content of DB into the new, empty file COPY keyed with NEW_PASSWORD (empty:
// plain), then reads the copy back afresh through the engine's integrity check.
int writeCopy(sqlite3* db, const QString& copy, const QString& newPassword) {
  int error = attachCopy(db, copy, newPassword);
  if (error != errNone) return error;
  error = detachCopy(db, executeStatement(db, "SELECT sqlcipher_export('rekeyed')"));
  if (error == errNone) error = attachCopy(db, copy, newPassword);
  if (error != errNone) return error;
  QStringList problems;
  error = runIntegrityCheck(db, "rekeyed", problems);
  if (error == errNone && !problems.isEmpty()) error = errCorrupt;
  return detachCopy(db, error);
}

// A new file name beside PATH that does not exist yet.
QString siblingName(const QString& path) {
  for (int n = 1;; ++n) {
    const QString name = QString("%1%2%3").arg(path, kKeyChangeInfix).arg(n);
    if (!QFileInfo::exists(name)) return name;
  }
}

// Encrypting a plain file or decrypting an encrypted one needs a new file: the engine cannot
// change a file between these two forms in place. The new file has no name until it is whole,
// checked and put in PATH's place; only where the file system cannot hold such a file is it
// written under a name beside PATH, which a stop midway leaves for the next run to remove.
int rewriteWithKey(const QString& path, const QString& oldPassword, const QString& newPassword) {
  // Absolute, so that the connection that takes the copy by URI never reads PATH as one.
  const QString file = QFileInfo(path).absoluteFilePath();
  UnnamedFile unnamed(QFileInfo(file).absolutePath());
  const QString named = unnamed.isOpen() ? QString() : siblingName(file);
  int error = errNone;
  {
    sqlite3* db = nullptr;
    ConnectionCloser close(db);
    // The attached new file is created through this connection, so it needs the right to.
    error = openReadableConnection(
        file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, oldPassword, db);
    if (error == errNone)
      error = writeCopy(db, unnamed.isOpen() ? unnamed.uri() : named, newPassword);
  }
  const QFile::Permissions permissions = QFile::permissions(file);
  if (error == errNone && unnamed.isOpen()) {
    error = unnamed.placeAt(file, siblingName(file), permissions);
  } else if (error == errNone) {
    QFile::setPermissions(named, permissions);
    // rename() replaces the old file in one step: readers see either file whole.
    if (std::rename(QFile::encodeName(named).constData(), QFile::encodeName(file).constData()) != 0)
      error = errDatabaseReadOnly;
  }
  if (error != errNone && !named.isEmpty()) QFile::remove(named);
  return error;
}

}  // namespace

QStringList unfinishedKeyChanges(const QString& path) {
  const QFileInfo file(path);
  const QRegularExpression copy(
      '^' + QRegularExpression::escape(file.fileName() + kKeyChangeInfix) + "\\d+(?:-journal)?$");
  QStringList found;
  for (const QFileInfo& entry : file.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden)) {
    if (copy.match(entry.fileName()).hasMatch()) found << entry.absoluteFilePath();
  }
  return found;
}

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
