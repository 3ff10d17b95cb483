// wiku-bench-generate PATH N: a database with N customer references for measuring.
#include <QCoreApplication>
#include <QTextStream>

#include "generate.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  bool isNumber = false;
  // The program's own name counts as the first of the three arguments. With any other number of
  // them isNumber stays false and the usage is shown. A count of 0 is accepted and gives a book
  // without references.
  const int count = args.size() == 3 ? args[2].toInt(&isNumber) : 0;
  QTextStream err(stderr);
  if (!isNumber || count < 0) {
    err << "usage: wiku-bench-generate PATH N   (N customer references, PATH must not exist)\n";
    return 2;
  }
  if (const QString failure = bench::generateBook(args[1], count); !failure.isEmpty()) {
    err << "wiku-bench-generate: " << failure << "\n";
    return 1;
  }
  QTextStream(stdout) << "wrote " << count << " references to " << args[1] << "\n";
  return 0;
}
