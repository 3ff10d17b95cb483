#include "books.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>

#include "generate.h"

namespace bench {
namespace {

bool makeProgramFolder(const QString& path) {
  QFile output(path + "/output.txt");
  return QDir().mkpath(path) && output.open(QIODevice::WriteOnly);
}

// The engine's own export writes every table and index into the attached, keyed file.
QString encryptedCopy(const QString& plain, const QString& encrypted) {
  sqlite3* db = nullptr;
  // The attached file is created through this connection.
  if (sqlite3_open_v2(QFile::encodeName(plain).constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + plain;
  }
  sqlite3_stmt* attach = nullptr;
  int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS encrypted KEY ?", -1, &attach, nullptr);
  const QByteArray file = QFile::encodeName(encrypted);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, kBookPassword, -1, SQLITE_STATIC);
    rc = sqlite3_step(attach) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  }
  sqlite3_finalize(attach);
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db, "SELECT sqlcipher_export('encrypted'); DETACH DATABASE encrypted;",
                      nullptr, nullptr, nullptr);
  const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_close(db);
  return message;
}

}  // namespace

QString makeBooks(const QString& folder, int count) {
  const QString plain = folder + "/plain";
  const QString encrypted = folder + "/encrypted";
  if (!makeProgramFolder(plain) || !makeProgramFolder(encrypted))
    return "cannot make the program folders in " + folder;
  if (QString failure = generateBook(plain + "/wiKu.mdb", count); !failure.isEmpty())
    return failure;
  return encryptedCopy(plain + "/wiKu.mdb", encrypted + "/wiKu.mdb");
}

}  // namespace bench
