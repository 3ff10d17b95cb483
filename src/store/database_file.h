#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Operations on a database file as a whole, beside the row operations of Database and
// Recordset: copies by the engine's online backup, the integrity check, the tables and
// columns, the key. Each returns a store error number (0 = success) and never throws; the
// password never travels inside a statement's text.
namespace store {

// Copies SOURCE page by page into TARGET with the engine's online backup, consistent while
// other programs use SOURCE. Both are opened with PASSWORD, so an encrypted copy keeps the
// same key. A missing TARGET is created; an existing one is replaced in one transaction of its
// own (its other readers see the old or the new content) and fails with errLocked while
// another program holds a lock on it.
int copyDatabase(const QString& source, const QString& target, const QString& password);

// Whether PATH opens and reads as a database without a key.
bool isPlainDatabase(const QString& path);

// Opens PATH read-only and runs the engine's integrity check; PROBLEMS receives the lines it
// reports when it does not answer "ok". A file that cannot be opened fails with the reason.
int checkIntegrity(const QString& path, const QString& password, QStringList& problems);

// The file's tables (by their names as stored) with their columns in declared order.
int readTableColumns(const QString& path, const QString& password,
                     QMap<QString, QStringList>& tables);

// Takes and releases the write lock of PATH at once: errLocked while another program holds
// any lock on it beyond the busy wait.
int probeWriteLock(const QString& path, const QString& password);

// Changes the key of PATH from OLD_PASSWORD to NEW_PASSWORD. An empty OLD_PASSWORD encrypts a
// plain file, an empty NEW_PASSWORD turns an encrypted file into a plain one; both of these
// write a new file beside PATH, check it and then put it in PATH's place, so a failure leaves
// PATH as it was.
int changeKey(const QString& path, const QString& oldPassword, const QString& newPassword);

}  // namespace store
