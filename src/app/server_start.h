#pragma once

#include <QString>

// The start on a PostgreSQL server: connecting (asking for a password when the server wants
// one that none of libpq's sources gave) and checking that the database holds the books.
namespace modMain {

// wiKu.ini's [Database] Server, without a password in it when users other than the file's
// owner may read that file (standard error says so).
QString serverAddress();

// Opens the books on the server useServer() named. Empty when they are ready; otherwise the
// message to show before the program ends, in LANGUAGE ("pt", "uk" or "es"), naming the server
// but never its password.
QString openServerBooks(const QString& language);

// The language of the messages before the person's own is known (it is kept on the server):
// the system's when it is Portuguese or Spanish, else English.
QString systemLanguage();

}  // namespace modMain
