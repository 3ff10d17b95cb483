#include "open_database.h"

#include "passwords.h"
#include "store/errors.h"

namespace dbtool {

bool openDatabase(const Invocation& invocation, store::Database& database) {
  if (!invocation.databaseExists()) return false;
  const std::optional<QString> password = currentPassword(invocation.database, invocation);
  if (!password) return false;
  const int error = store::defaultWorkspace().OpenDatabase(
      invocation.database, false, false, store::connectString(*password), database);
  if (error != store::errNone) {
    invocation.fail(QStringLiteral("cannot open %1: %2")
                        .arg(invocation.database, QString::fromUtf8(store::describe(error))));
    return false;
  }
  if (!database.hasTable(invocation.book + store::kRefComData)) {
    invocation.fail(QStringLiteral("%1 is not a wiKu database (it has no %2 table)")
                        .arg(invocation.database, invocation.book + store::kRefComData));
    return false;
  }
  return true;
}

bool openBookRows(const Invocation& invocation, store::Database& database, store::BookRows& rows) {
  if (!openDatabase(invocation, database)) return false;
  if (const int error = store::readBookRows(database, store::Book(invocation.book), rows)) {
    invocation.fail(QString::fromUtf8(store::describe(error)));
    return false;
  }
  return true;
}

bool openLeftovers(const Invocation& invocation, store::Database& database, store::BookStore& books,
                   store::Leftovers& found) {
  if (!openDatabase(invocation, database)) return false;
  if (const int error = books.findLeftovers(store::Book(invocation.book), found)) {
    invocation.fail(QString::fromUtf8(store::describe(error)));
    return false;
  }
  return true;
}

QString bookName(const Invocation& invocation) {
  return invocation.book == QLatin1String("fornecedores") ? QStringLiteral("suppliers")
                                                          : QStringLiteral("customers");
}

}  // namespace dbtool
