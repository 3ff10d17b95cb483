/*
 * Finds the server's address and opens the books there. The address from serverAddress has to go
 * through useServer first, because openServerBooks reads it back with serverConninfo. It then
 * connects, asks for a password at most once and lets the books check themselves, returning a
 * failure as text in the given language.
 */
#include "app/server_start.h"

#include <QLocale>
#include <cstdio>

#include "app/program_database.h"
#include "platform/settings.h"
#include "store/server_book_store.h"
#include "store/server_connection.h"
#include "windows/common/frmPassword.h"

namespace modMain {
namespace {

QString notOpenedText(const QString& language) {
  if (language == QLatin1String("pt"))
    return QStringLiteral("A base de dados no servidor %1 não pôde ser aberta:\r\n%2\r\n");
  if (language == QLatin1String("es"))
    return QStringLiteral("La base de datos del servidor %1 no se pudo abrir:\r\n%2\r\n");
  return QStringLiteral("The database on the server %1 could not be opened:\r\n%2\r\n");
}

QString noPasswordText(const QString& language) {
  if (language == QLatin1String("pt")) return QStringLiteral("não foi dada nenhuma palavra-passe");
  if (language == QLatin1String("es")) return QStringLiteral("no se ha dado ninguna contraseña");
  return QStringLiteral("no password was given");
}

}  // namespace

QString systemLanguage() {
  // A name such as "pt_BR" is cut to "pt"; "de_DE" gives "de", which falls to "uk", the code for
  // English.
  const QString system = QLocale::system().name().left(2);
  return system == QLatin1String("pt") || system == QLatin1String("es") ? system
                                                                        : QStringLiteral("uk");
}

QString serverAddress() {
  const QString server = platform::installationSettings().server.trimmed();
  const QString shared = server.isEmpty() ? QString() : platform::sharedServerSetting();
  if (shared.isEmpty()) return server;
  // As for the file's password: one that others may read is not used.
  const QString withheld = store::withoutPassword(server);
  // The texts differ only when a password was taken out, so an address without one brings no
  // warning.
  if (withheld != server)
    std::fprintf(stderr,
                 "wiKu: the server password in %s is not used because other users may read "
                 "that file (chmod 600 it, or keep the password in ~/.pgpass)\n",
                 qPrintable(shared));
  return withheld;
}

QString openServerBooks(const QString& language) {
  const QString conninfo = serverConninfo();
  const QString server = store::describeServer(conninfo);
  store::ServerBookStore& books = serverBooks();
  int error = openProgramDatabase();
  // Only a missing password leads to the question. If the typed one fails too, the message below
  // ends the attempt.
  if (error != 0 && books.neededPassword()) {
    const std::optional<QString> typed = frmPassword::ask(server, language);
    if (!typed) return notOpenedText(language).arg(server, noPasswordText(language));
    // Stores the typed password with the unchanged address, so later openings use it without
    // asking.
    useServer(conninfo, *typed);
    error = openProgramDatabase();
  }
  if (error != 0) return notOpenedText(language).arg(server, books.lastMessage());
  if (const QString reason = books.prepare(); !reason.isEmpty()) {
    // openProgramDatabase keeps books that are open, so a database that failed the check must not
    // stay connected.
    books.close();
    return notOpenedText(language).arg(server, reason);
  }
  return {};
}

}  // namespace modMain
