// wiku-db: maintenance of wiKu database files. Each command lives in a file of its own; this
// reads the password variables once and hands the arguments to the command they name.
#include <QCoreApplication>
#include <QTextStream>

#include "command.h"
#include "terminal.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  dbtool::Console console{out,
                          err,
                          dbtool::askSecretOnTerminal,
                          dbtool::confirmOnTerminal,
                          QCoreApplication::applicationDirPath(),
                          dbtool::environmentValue("WIKU_PASSWORD"),
                          dbtool::environmentValue("WIKU_NEW_PASSWORD")};
  return dbtool::dispatch(app.arguments().mid(1), console);
}
