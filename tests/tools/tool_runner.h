#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "support/scoped_environment.h"

// Runs wiku-db's commands in-process with a stand-in terminal, and sets the tool's
// environment variables for the length of a test.
namespace testsupport {

struct ToolRun {
  int code = -1;
  QString out;
  QString err;
};

class ToolRunner {
 public:
  // The answers the stand-in terminal gives to secret questions, in order; none left means
  // there is no terminal. CONFIRM answers yes/no questions (nullopt: no terminal).
  QStringList secrets;
  std::optional<bool> confirm;
  int secretsAsked = 0;
  // The program's folder, which decides the database used without --db.
  QString programFolder;

  ToolRun run(const QStringList& arguments);
};

QByteArray fileContents(const QString& path);

}  // namespace testsupport
