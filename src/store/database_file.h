#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Operations on a database file as a whole, beside the row operations of Database and
// Recordset: copies by the engine's online backup, the integrity check, the tables and
// columns, the key. Each returns a store error number (0 = success) and never throws; the
// password never travels inside a statement's text. The readers among them first roll back a
// write that a stopped program left half done, as the engine does at the next open that may
// write, so that they read the last committed state.
namespace store {

// Rolls back the write that a program stopped midway left in PATH (a hot rollback journal
// beside it); ROLLED_BACK tells whether there was one. Needs no password. Fails when the file
// cannot be written, and the write is then still there.
int rollBackInterruptedWrite(const QString& path, bool& rolledBack);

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
// write a new file, check it and then put it in PATH's place, so a failure leaves PATH as it
// was; the new file has a name only once it is whole, where the file system allows.
int changeKey(const QString& path, const QString& oldPassword, const QString& newPassword);

// The files a key change stopped midway may have left beside PATH: its new copy, whole or not,
// and that copy's journal. Only the holder of the program's lock may remove them, since a key
// change runs only while holding it.
QStringList unfinishedKeyChanges(const QString& path);

}  // namespace store
