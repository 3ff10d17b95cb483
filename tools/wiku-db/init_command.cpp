#include <QFileInfo>

#include "command.h"
#include "commands.h"
#include "store/errors.h"
#include "store/schema.h"

namespace dbtool {
namespace {

class InitCommand : public Command {
 public:
  InitCommand()
      : Command("init", "Creates a fresh wiKu database",
                "PATH must not exist. The file is encrypted with WIKU_PASSWORD when that is\n"
                "set and not empty.",
                "PATH", 1, 1) {}

 protected:
  int execute(Invocation& invocation) const override {
    const QString path = invocation.arguments.at(0);
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
      return invocation.fail(path + " already exists; it is left unchanged");
    const QString password = invocation.console.password.value_or(QString());
    const int error = store::createDatabase(path, password);
    if (error != store::errNone) {
      return invocation.fail(QStringLiteral("cannot create %1: %2")
                                 .arg(path, QString::fromUtf8(store::describe(error))));
    }
    invocation.console.out << "wiku-db: created " << path
                           << (password.isEmpty() ? " (not encrypted)" : " (encrypted)") << '\n';
    return kDone;
  }
};

}  // namespace

std::shared_ptr<Command> makeInitCommand() {
  return std::make_shared<InitCommand>();
}

}  // namespace dbtool
