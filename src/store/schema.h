#pragma once

#include <QString>

// Creation of a fresh wiKu database: the eight book tables, abcSystem with its one row
// (language unset, book "clientes", a default window position) and the indexes that serve
// every keyed select and the two joins. Depends on nothing the program registers, so other
// SQLite tools can keep using the file.
namespace store {

inline constexpr int kDefaultWindowLeft = 2000;  // twips
inline constexpr int kDefaultWindowTop = 1500;

class Database;

// Creates the indexes DATABASE lacks (a file made by another tool, or an older one), the notes
// tables' ones included; gives up quietly when the file cannot be written.
void createMissingIndexes(Database& database);

// Refuses an existing path (errFileNotFound is never returned; an existing file gives
// errFileNotOpenable). PASSWORD empty gives a plain file, otherwise an encrypted one.
int createDatabase(const QString& path, const QString& password);

}  // namespace store
