/*
 * Holds a transaction open on a separate SQLite connection, so that its lock lasts until release()
 * or the destructor rolls it back.
 */
#include "support/file_lock.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

namespace testsupport {

FileLock::FileLock(const QString& file, const char* begin, const QString& password) {
  sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
  const QByteArray key = password.toUtf8();
  // The key must be set before the first statement reads the file.
  if (!key.isEmpty()) sqlite3_key(m_db, key.constData(), int(key.size()));
  locked = sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
}

FileLock::~FileLock() {
  release();
}

void FileLock::release() {
  if (!m_db) return;
  sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(m_db);
  m_db = nullptr;
  locked = false;
}

}  // namespace testsupport
