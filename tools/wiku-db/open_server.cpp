/*
 * Connects a store to the invocation's server in at most two attempts and, when asked to, has the
 * store check that it can work there.
 */
#include "open_server.h"

#include "store/server_book_store.h"
#include "store/server_connection.h"

namespace dbtool {

bool openServer(const Invocation& invocation, store::ServerBookStore& books, bool checkBooks) {
  const QString& conninfo = invocation.server;
  const QString server = store::describeServer(conninfo);
  int error = books.open(conninfo);
  // The first attempt passes no password; a second follows only if the server wanted one and the
  // user supplies it. If the user gives none, error still holds the first failure, which is then
  // reported.
  if (error != 0 && books.neededPassword() && invocation.console.askSecret) {
    if (const auto password = invocation.console.askSecret("Password for " + server + ": "))
      error = books.open(conninfo, *password);
  }
  if (error != 0) {
    invocation.fail(QStringLiteral("cannot connect to %1: %2").arg(server, books.lastMessage()));
    return false;
  }
  if (!checkBooks) return true;
  // prepare returns the reason for a failure, and an empty text means success.
  if (const QString reason = books.prepare(); !reason.isEmpty()) {
    invocation.fail(QStringLiteral("%1 cannot be used: %2").arg(server, reason));
    return false;
  }
  return true;
}

}  // namespace dbtool
