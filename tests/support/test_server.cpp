/*
 * Gives tests PostgreSQL databases of their own, and whole servers that can be stopped and
 * started. TestDatabase creates a database on the server named by WIKU_TEST_SERVER, works in it
 * through m_admin, and drops it with its roles at the end. OwnTestServer builds a cluster in a
 * folder under /tmp and drives it with initdb and pg_ctl. Failed statements checked here give a
 * warning rather than stop the test, so the first warning is the one to look at.
 */
#include "support/test_server.h"

#include <unistd.h>
#include <QDir>
#include <QProcess>
#include <QTest>

#include "store/book.h"
#include "store/server_book_store.h"
#include "store/server_connection.h"
#include "store/statements.h"
#include "store/textkey.h"

namespace testsupport {
namespace {

QString adminConninfo() {
  return qEnvironmentVariable("WIKU_TEST_SERVER");
}

// Later keywords of a connection string win over earlier ones.
QString withDatabase(const QString& database) {
  return adminConninfo() + " dbname=" + database;
}

const QString kServerPrograms = QStringLiteral("/usr/lib/postgresql/15/bin/");

// Runs a server program as the cluster's owner: the postgres user when run as root, since
// the server refuses root.
bool runServerProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  if (geteuid() == 0) {
    // su -c takes one command string, so the arguments are joined, each in single quotes to keep
    // its spaces: the -o value in start() stays one argument. An argument must therefore hold no
    // single quote itself.
    QStringList quoted{kServerPrograms + program};
    for (const QString& argument : arguments) quoted << "'" + argument + "'";
    process.start("su", {"postgres", "-s", "/bin/sh", "-c", quoted.join(' ')});
  } else {
    process.start(kServerPrograms + program, arguments);
  }
  // Waits at most 120 seconds; the exit code is looked at only if the program finished in that
  // time.
  const bool done = process.waitForFinished(120000) && process.exitCode() == 0;
  if (!done)
    qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(' ')),
             process.readAllStandardError().constData());
  return done;
}

// Joined with the process id, this keeps names apart both within a test program and between
// programs running side by side: wiku_test_4711_1, wiku_test_4711_2.
int nextNumber() {
  static int number = 0;
  return ++number;
}

void check(int error, store::ServerConnection& connection, const QString& sql) {
  if (error != 0)
    qWarning("test server: %s failed: %s", qPrintable(sql), qPrintable(connection.lastMessage()));
}

}  // namespace

// Returns the reason why server tests cannot run, or an empty string when a trial connection
// succeeds.
QString testServerMissing() {
  if (adminConninfo().isEmpty())
    return QStringLiteral("no test server: WIKU_TEST_SERVER is not set (scripts/test starts one)");
  store::ServerConnection probe;
  if (probe.open(adminConninfo(), {}) != 0)
    return QStringLiteral("the test server in WIKU_TEST_SERVER cannot be reached: ") +
           probe.lastMessage();
  return {};
}

TestDatabase::TestDatabase(bool withTables)
    : m_name(QStringLiteral("wiku_test_%1_%2").arg(getpid()).arg(nextNumber())),
      m_admin(std::make_unique<store::ServerConnection>()) {
  // The new database cannot be connected to until it exists, so a short-lived connection to the
  // server's given database creates it, and only then does m_admin open.
  store::ServerConnection server;
  server.open(adminConninfo(), {});
  const QString create = "CREATE DATABASE " + m_name;
  check(server.exec(create), server, create);
  m_admin->open(conninfo(), {});
  if (withTables) {
    store::ServerBookStore books;
    books.open(conninfo());
    if (books.createTables() != 0) qWarning("test server: the tables were not made");
  }
}

TestDatabase::~TestDatabase() {
  // The order matters. A database cannot be dropped from a connection to itself, so m_admin closes
  // first and another connection does the work; FORCE ends sessions that are still open. The roles
  // go last, because PostgreSQL refuses to drop a role that still holds rights in a database.
  m_admin->close();
  store::ServerConnection server;
  server.open(adminConninfo(), {});
  server.exec("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
  for (const QString& role : m_roles) server.exec("DROP ROLE IF EXISTS " + role);
}

QString TestDatabase::conninfo() const {
  return withDatabase(m_name);
}

QString TestDatabase::conninfoAs(const QString& user) const {
  // Must match the role name built in makeRole(). Roles belong to the whole server, so the
  // database name in front keeps those of different tests apart.
  return conninfo() + " user=" + m_name + "_" + user;
}

void TestDatabase::exec(const QString& sql, const QList<std::optional<QString>>& values) const {
  check(m_admin->exec(sql, values), *m_admin, sql);
}

QList<QStringList> TestDatabase::rows(const QString& sql) const {
  store::ServerRows result;
  check(m_admin->exec(sql, {}, &result), *m_admin, sql);
  QList<QStringList> rows;
  for (int row = 0; row < result.count(); ++row) {
    QStringList texts;
    for (int column = 0; column < result.columns(); ++column) texts << result.text(row, column);
    rows << texts;
  }
  return rows;
}

QString TestDatabase::value(const QString& sql) const {
  store::ServerRows result;
  check(m_admin->exec(sql, {}, &result), *m_admin, sql);
  // A result without rows gives a null string.
  return result.count() > 0 ? result.text(0, 0) : QString();
}

// One key makes a reference row, two make a contact row, and this also picks the list of field
// columns. Each key is stored with its nameKey form beside it.
void TestDatabase::addRow(const QString& table, const QStringList& keys, const QStringList& fields,
                          int fieldCount) const {
  QStringList columns{"ref", "refkey"};
  QList<std::optional<QString>> values{keys[0], store::nameKey(keys[0])};
  if (keys.size() > 1) {
    columns << "com"
            << "comkey";
    values << keys[1] << store::nameKey(keys[1]);
  }
  const QStringList& fieldColumns =
      keys.size() > 1 ? store::contactColumns() : store::referenceColumns();
  // Missing fields are left out of the INSERT, so their columns take their defaults; fields beyond
  // FIELDCOUNT are ignored. A contact with two fields has 4 + 2 = 6 columns and the marks $1 to
  // $6.
  for (int i = 0; i < fieldCount && i < fields.size(); ++i) {
    columns << fieldColumns[i];
    values << fields[i];
  }
  QStringList marks;
  for (int i = 1; i <= values.size(); ++i) marks << QStringLiteral("$%1").arg(i);
  exec(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", ")),
       values);
}

void TestDatabase::addReference(const QString& book, const QString& name,
                                const QStringList& fields) const {
  const store::Book target(book);
  addRow(target.table(store::kRef), {name}, {}, 0);
  addRow(target.table(store::kRefData), {name}, fields, 9);
}

void TestDatabase::addContact(const QString& book, const QString& ref, const QString& com,
                              const QStringList& fields) const {
  const store::Book target(book);
  addRow(target.table(store::kRefCom), {ref, com}, {}, 0);
  addRow(target.table(store::kRefComData), {ref, com}, fields, 5);
}

void TestDatabase::makeRole(const QString& user, bool readOnly, const QString& password) const {
  const QString role = m_name + "_" + user;
  // Noted before the role is created; the destructor's IF EXISTS covers one that was never made.
  m_roles << role;
  exec("CREATE ROLE " + role + " LOGIN");
  if (!password.isEmpty()) {
    // The test cluster asks the members of this group for their password.
    exec("ALTER ROLE " + role + " PASSWORD '" + password + "'");
    exec("GRANT " + QString(kPasswordLogins) + " TO " + role);
  }
  // This covers only the tables that exist now, so a role has to be made after the tables.
  exec("GRANT " + QString(readOnly ? "SELECT" : "SELECT, INSERT, UPDATE, DELETE") +
       " ON ALL TABLES IN SCHEMA public TO " + role);
  // Each person's own settings stay writable for a login that may only read the books.
  exec("GRANT SELECT, INSERT, UPDATE ON abcSystem TO " + role);
}

void TestDatabase::cutConnections() const {
  // Leaves out its own backend, so m_admin survives and can go on being used.
  exec(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
      "WHERE datname = current_database() AND pid <> pg_backend_pid()");
}

OwnTestServer::OwnTestServer()
    : m_folder(QStringLiteral("/tmp/wiku-server-%1-%2").arg(getpid()).arg(nextNumber())) {
  QDir().mkpath(m_folder);
  // When run as root, initdb runs as postgres, which must own the folder to write in it.
  if (geteuid() == 0) QProcess::execute("chown", {"postgres", m_folder});
  if (runServerProgram("initdb", {"-D", m_folder + "/data", "-A", "trust", "-U", "wiku",
                                  "--encoding=UTF8", "--locale=C.UTF-8", "--no-sync"}))
    start();
}

OwnTestServer::~OwnTestServer() {
  // The server must be down before its data folder is removed.
  if (m_running) stop();
  QDir(m_folder).removeRecursively();
}

QString OwnTestServer::conninfo() const {
  return "host=" + m_folder + " user=wiku dbname=postgres";
}

void OwnTestServer::stop() {
  // Immediate mode ends the server without a clean shutdown, much like a crash. The data folder
  // stays, so start() can bring the same cluster back, and it recovers from its log then.
  runServerProgram("pg_ctl", {"-D", m_folder + "/data", "stop", "-m", "immediate", "-w"});
  m_running = false;
}

void OwnTestServer::start() {
  // The empty listen_addresses turns TCP off and -k puts the socket in m_folder, the directory
  // conninfo() names as host, so servers side by side do not compete for a port. With -w the call
  // waits until the server is ready.
  m_running = runServerProgram(
      "pg_ctl", {"-D", m_folder + "/data", "-o", "-k " + m_folder + " -c listen_addresses=", "-l",
                 m_folder + "/log", "-w", "start"});
}

}  // namespace testsupport
