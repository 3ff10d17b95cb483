#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The throwaway PostgreSQL server of the tests (scripts/test-server), named by the
// administrator's connection string in WIKU_TEST_SERVER. Without it the server cases skip and
// say why, except under CI=true, where a missing server is a failure.
namespace store {
class ServerConnection;
}

namespace testsupport {

// The group whose members the test cluster (scripts/test-server) asks for a password; the
// others it trusts.
inline constexpr const char* kPasswordLogins = "wiku_password_logins";

// Why the server cases cannot run here, or empty when they can.
QString testServerMissing();

// Ends the test function when there is no test server: skipped, or failed under CI.
#define WIKU_REQUIRE_TEST_SERVER()                                                         \
  do {                                                                                     \
    if (const QString missing = testsupport::testServerMissing(); !missing.isEmpty()) {    \
      if (qEnvironmentVariable("CI") == QLatin1String("true")) QFAIL(qPrintable(missing)); \
      QSKIP(qPrintable(missing));                                                          \
    }                                                                                      \
  } while (false)

// A fresh database of its own on the test server, dropped again when it goes. WITH_TABLES
// gives it the books' tables, as wiku-db init --server makes them.
class TestDatabase {
 public:
  explicit TestDatabase(bool withTables = true);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // The connection string of the database, for the program's own connections.
  QString conninfo() const;
  // The same as the login USER (made with makeRole).
  QString conninfoAs(const QString& user) const;
  QString name() const { return m_name; }

  // Statements as the administrator, on the database ($1.. bound to VALUES).
  void exec(const QString& sql, const QList<std::optional<QString>>& values = {}) const;
  QList<QStringList> rows(const QString& sql) const;
  // The first column of the first row; empty for none or Null.
  QString value(const QString& sql) const;

  // Rows as the store writes them: names with their keys, FIELDS in ref1.. / ref10.. order.
  void addReference(const QString& book, const QString& name, const QStringList& fields = {}) const;
  void addContact(const QString& book, const QString& ref, const QString& com,
                  const QStringList& fields = {}) const;

  // A login role of the test server, dropped with the database; READ_ONLY may only select.
  // With a PASSWORD (plain letters and digits) the server asks for it.
  void makeRole(const QString& user, bool readOnly, const QString& password = {}) const;
  // Ends every other session's connection to the database, as a lost network does.
  void cutConnections() const;

 private:
  void addRow(const QString& table, const QStringList& keys, const QStringList& fields,
              int fieldCount) const;

  QString m_name;
  std::unique_ptr<store::ServerConnection> m_admin;
  mutable QStringList m_roles;
};

// A server of a test's own, for stopping and starting while other tests use the shared one:
// made in a temporary folder (owned by the postgres user when run as root), a Unix socket
// there and no TCP port, gone with the object. Slower than a database, so kept for the tests
// that stop the server.
class OwnTestServer {
 public:
  OwnTestServer();
  ~OwnTestServer();
  OwnTestServer(const OwnTestServer&) = delete;
  OwnTestServer& operator=(const OwnTestServer&) = delete;

  bool isRunning() const { return m_running; }
  QString conninfo() const;
  // Stops it at once, as a crash or a pulled cable would; start() brings it back.
  void stop();
  void start();

 private:
  QString m_folder;
  bool m_running = false;
};

}  // namespace testsupport
