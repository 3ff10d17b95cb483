#include "tool_runner.h"

#include <QBuffer>
#include <QFile>
#include <QTextStream>

#include "command.h"

namespace testsupport {

ToolRun ToolRunner::run(const QStringList& arguments) {
  ToolRun result;
  // Standard output is a device, as the program's is, so that bytes written to it straight
  // show too; standard error is text.
  QBuffer outBytes;
  outBytes.open(QIODevice::WriteOnly);
  QTextStream out(&outBytes);
  QTextStream err(&result.err);
  dbtool::Console console{out, err,
                          [this](const QString&) -> std::optional<QString> {
                            if (secrets.isEmpty()) return std::nullopt;
                            ++secretsAsked;
                            return secrets.takeFirst();
                          },
                          [this](const QString&) { return confirm; }, programFolder,
                          // As the program reads them at its start.
                          dbtool::environmentValue("WIKU_PASSWORD"),
                          dbtool::environmentValue("WIKU_NEW_PASSWORD")};
  result.code = dbtool::dispatch(arguments, console);
  out.flush();
  err.flush();
  result.out = QString::fromUtf8(outBytes.data());
  return result;
}

QByteArray fileContents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace testsupport
