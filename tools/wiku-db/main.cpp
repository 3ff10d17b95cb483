// wiku-db: maintenance of wiKu database files.
//   wiku-db init PATH   creates a fresh database at PATH (never over an existing file),
//                       encrypted with the password in WIKU_PASSWORD when it is set.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include "store/errors.h"
#include "store/schema.h"

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

int usage(QTextStream& err) {
  err << "usage: wiku-db init PATH\n"
         "  Creates a fresh wiKu database at PATH; the password is taken from the\n"
         "  environment variable WIKU_PASSWORD (unset or empty: an unencrypted file).\n";
  return kUsage;
}

int init(const QString& path, const QString& password, QTextStream& out, QTextStream& err) {
  if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
    err << "wiku-db: " << path << " already exists; it is left unchanged\n";
    return kFailure;
  }
  const int error = store::createDatabase(path, password);
  if (error != store::errNone) {
    err << "wiku-db: cannot create " << path << ": " << store::describe(error) << "\n";
    return kFailure;
  }
  out << "wiku-db: created " << path << (password.isEmpty() ? " (not encrypted)" : " (encrypted)")
      << "\n";
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Taken out of the environment before anything runs, so that no program started later
  // inherits it.
  const QString password = qEnvironmentVariable("WIKU_PASSWORD");
  qunsetenv("WIKU_PASSWORD");
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.size() == 2 && arguments.at(0) == "init")
    return init(arguments.at(1), password, out, err);
  return usage(err);
}
