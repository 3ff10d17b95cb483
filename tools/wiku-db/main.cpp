// wiku-db: maintenance of wiKu database files. Each command lives in a file of its own; this
// reads the password variables once and hands the arguments to the command they name.
#include <QCoreApplication>
#include <QTextStream>

#include "command.h"
#include "terminal.h"

int main(int argc, char* argv[]) {
  // Taken out of the environment before anything runs, so that no program started later
  // inherits them.
  const auto password = dbtool::environmentValue("WIKU_PASSWORD");
  const auto newPassword = dbtool::environmentValue("WIKU_NEW_PASSWORD");
  qunsetenv("WIKU_PASSWORD");
  qunsetenv("WIKU_NEW_PASSWORD");

  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  dbtool::Console console{out,
                          err,
                          dbtool::askSecretOnTerminal,
                          dbtool::confirmOnTerminal,
                          QCoreApplication::applicationDirPath(),
                          password,
                          newPassword};
  return dbtool::dispatch(app.arguments().mid(1), console);
}
