#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One connection to a PostgreSQL server through libpq, whose header stays in the .cpp. Every
// statement travels with its values as bound text parameters; results come back as texts.
// Failures are store error numbers, mapped from the server's SQLSTATE; a lost connection is
// errServerGone and is made again by itself at the next statement outside a transaction.
struct pg_conn;
struct pg_result;

namespace store {

using ServerValues = QList<std::optional<QString>>;

// The rows a statement returned, valid while it lives.
class ServerRows {
 public:
  ServerRows() = default;
  explicit ServerRows(pg_result* result);
  int count() const;
  int columns() const;
  bool isNull(int row, int column) const;
  // The text as sent by the server, UTF-8; empty for Null.
  QByteArrayView utf8(int row, int column) const;
  QString text(int row, int column) const;
  std::optional<QString> value(int row, int column) const;
  qlonglong number(int row, int column) const;

 private:
  std::shared_ptr<pg_result> m_result;
};

// A notification another session sent on the channel this connection listens to.
struct ServerNotice {
  QString payload;
};

class ServerConnection {
 public:
  ServerConnection() = default;
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Connects with CONNINFO (a libpq connection string or URI) and, when not empty, PASSWORD
  // (which is kept for making the connection again). CHANNEL, when set, is listened to.
  int open(const QString& conninfo, const QString& password, const QString& channel = {});
  void close();
  bool isOpen() const;
  // After a failed open: the server asked for a password that no source gave.
  bool neededPassword() const { return m_neededPassword; }
  // Why the last open or statement failed, as the server or libpq said it, never holding the
  // password or the connection string.
  QString lastMessage() const { return m_message; }
  // How many times the connection was made again after it was lost.
  int reconnections() const { return m_reconnections; }

  // Runs SQL with $1.. bound to VALUES (nullopt is Null). ROWS, when given, gets the result.
  int exec(const QString& sql, const ServerValues& values = {}, ServerRows* rows = nullptr);
  // The same for a statement run again and again whose best plan does not depend on the
  // values: it is kept prepared on the connection, so that the server parses it once and may
  // plan it once.
  int execKept(const QString& sql, const ServerValues& values = {}, ServerRows* rows = nullptr);

  // One transaction, or a savepoint inside an open one, so that nested steps undo only their
  // own work when they fail.
  // MODE (e.g. "ISOLATION LEVEL REPEATABLE READ") applies to an outermost transaction only.
  int begin(const QString& mode = {});
  int commit();
  void rollback();
  bool inTransaction() const { return m_depth > 0; }

  // Notifications that arrived from other sessions since the last call; never blocks. A lost
  // connection is made again here, at most every few seconds.
  QList<ServerNotice> takeNotices();

  // Starts SQL on a connection of its own and returns without waiting for its end: upkeep the
  // server may take seconds over (a vacuum) while nobody needs its answer. That connection is
  // closed once the statement is done, as seen by this connection's later calls, or when this
  // one is closed; the server still runs the statement to its end then. One at a time: while
  // one runs, another is not started.
  int startAside(const QString& sql);

 private:
  int connect();
  // A new connection to the server, or null with m_message set.
  pg_conn* connectNew();
  // Closes the connection of startAside once its statement is done, or at once with NOW.
  void endAside(bool now);
  int execOnce(const QByteArray& sql, const ServerValues& values, ServerRows* rows, bool kept);
  int execRetried(const QString& sql, const ServerValues& values, ServerRows* rows, bool kept);
  int reconnect();

  pg_conn* m_conn = nullptr;
  pg_conn* m_aside = nullptr;
  QByteArray m_conninfo;
  QByteArray m_password;
  QString m_channel;
  QString m_message;
  bool m_neededPassword = false;
  bool m_opened = false;  // open() succeeded, and close() has not been called since
  bool m_lost = false;    // a statement found the connection broken
  int m_depth = 0;
  bool m_transactionLost = false;  // the open transaction went with the connection
  int m_reconnections = 0;
  QHash<QByteArray, QByteArray> m_kept;  // the name of each statement prepared on m_conn
  qint64 m_lastAttempt = 0;
};

// A connection string for showing: the server and database it names, never its password.
QString describeServer(const QString& conninfo);

// CONNINFO without a password it names (as key=value pairs then); unchanged when it names none.
QString withoutPassword(const QString& conninfo);

}  // namespace store
