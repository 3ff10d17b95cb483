#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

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

  ToolRun run(const QStringList& arguments);
};

// Sets (or, for a null VALUE, unsets) an environment variable until it goes out of scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const QString& value);
  ~ScopedEnvironment();

 private:
  const char* m_name;
  bool m_wasSet;
  QByteArray m_old;
};

QByteArray fileContents(const QString& path);

}  // namespace testsupport
