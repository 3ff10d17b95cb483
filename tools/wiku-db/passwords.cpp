/*
 * Finds the current and the new password, trying the values held in the console before the prompt.
 * In both functions an empty string is a real answer meaning no encryption, so a caller must test
 * the optional itself and not the text in it.
 */
#include "passwords.h"

#include <QFileInfo>

#include "store/database_file.h"

namespace dbtool {

std::optional<QString> currentPassword(const QString& database, const Invocation& invocation) {
  // An optional that holds an empty string counts as set, so it is returned without looking at the
  // file.
  if (invocation.console.password) return invocation.console.password;
  // A plain file, or no file at all (the command then says what is wrong with it).
  if (!QFileInfo(database).isFile() || store::isPlainDatabase(database)) return QString();
  if (invocation.console.askSecret) {
    if (auto answer = invocation.console.askSecret(
            QStringLiteral("Password of %1: ").arg(QFileInfo(database).fileName())))
      return answer;
  }
  invocation.fail(
      QStringLiteral("%1 is encrypted: set WIKU_PASSWORD or run on a terminal").arg(database));
  return std::nullopt;
}

std::optional<QString> newPassword(const Invocation& invocation) {
  if (invocation.console.newPassword) return invocation.console.newPassword;
  const auto ask = invocation.console.askSecret;
  std::optional<QString> first;
  if (ask) first = ask(QStringLiteral("New password (empty: no password): "));
  if (!first) {
    invocation.fail("set WIKU_NEW_PASSWORD or run on a terminal");
    return std::nullopt;
  }
  // ask needs no test here: first has a value only if ask could be called.
  const std::optional<QString> second = ask(QStringLiteral("New password again: "));
  if (!second || *second != *first) {
    invocation.fail("the two new passwords differ; nothing was changed");
    return std::nullopt;
  }
  return first;
}

}  // namespace dbtool
