#include "tool_runner.h"

#include <QFile>
#include <QTextStream>

#include "command.h"

namespace testsupport {

ToolRun ToolRunner::run(const QStringList& arguments) {
  ToolRun result;
  QTextStream out(&result.out);
  QTextStream err(&result.err);
  dbtool::Console console{out, err,
                          [this](const QString&) -> std::optional<QString> {
                            if (secrets.isEmpty()) return std::nullopt;
                            ++secretsAsked;
                            return secrets.takeFirst();
                          },
                          [this](const QString&) { return confirm; }, QString(),
                          // As the program reads them at its start.
                          dbtool::environmentValue("WIKU_PASSWORD"),
                          dbtool::environmentValue("WIKU_NEW_PASSWORD")};
  result.code = dbtool::dispatch(arguments, console);
  out.flush();
  err.flush();
  return result;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
  if (value.isNull())
    qunsetenv(name);
  else
    qputenv(name, value.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment() {
  if (m_wasSet)
    qputenv(m_name, m_old);
  else
    qunsetenv(m_name);
}

QByteArray fileContents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace testsupport
