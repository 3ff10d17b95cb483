/*
 * Wraps libpq for the store: one main connection for statements and notifications, and a second
 * one, the aside, that runs a statement without anyone waiting for it. Statements pass from exec
 * or execKept through execRetried, which handles reconnecting, to execOnce, which sends once and
 * turns the outcome into an error code. m_depth counts the open transaction levels and decides
 * whether a lost connection may be replaced quietly or has to fail the transaction. A new
 * connection starts a new server session, so connect subscribes to the channel again and forgets
 * the prepared statements. Two free functions prepare connection strings for display or keeping.
 */
#include "store/server_connection.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <vector>

#include "store/errors.h"

namespace store {
namespace {

// After a failed attempt to reach the server again, statements are refused at once for this
// long, so that a window asking often does not wait for the network each time.
constexpr qint64 kRetryPauseMs = 1000;

// The SQLSTATE classes and codes the program tells apart.
int errorOfState(const QByteArray& state) {
  if (state == "42501" || state == "25006") return errNotPermitted;  // privilege; read-only
  if (state == "23505") return errKeyExists;
  if (state == "42P01") return errTableNotFound;
  if (state == "42703") return errNoSuchColumn;
  if (state == "53100") return errDiskFull;
  // A serialization failure, a deadlock and a lock that was not available all mean that another
  // transaction stood in the way.
  if (state == "40001" || state == "40P01" || state == "55P03") return errLocked;
  // Of class 57 only the 57P codes count as a lost server. A cancelled statement, 57014, falls
  // through to errStatement, so it is not sent again.
  if (state.startsWith("08") || state.startsWith("57P")) return errServerGone;
  return errStatement;
}

QString withoutSecret(QString message, const QByteArray& secret) {
  // The check for an empty secret matters: replacing an empty text would put the stars between all
  // characters.
  if (!secret.isEmpty()) message.replace(QString::fromUtf8(secret), QStringLiteral("***"));
  return message.trimmed();
}

}  // namespace

// Takes ownership of the result. Copies share it, and the last one to go clears it.
ServerRows::ServerRows(pg_result* result) : m_result(result, PQclear) {}

// Without a result there are 0 rows, so a loop after a failed statement does nothing. The cell
// readers below make no such check and need a row and column within the counts.
int ServerRows::count() const {
  return m_result ? PQntuples(m_result.get()) : 0;
}

int ServerRows::columns() const {
  return m_result ? PQnfields(m_result.get()) : 0;
}

bool ServerRows::isNull(int row, int column) const {
  return PQgetisnull(m_result.get(), row, column) != 0;
}

// The view points into the result and is valid only while some ServerRows still holds it. A NULL
// cell reads as empty here; value tells the two apart.
QByteArrayView ServerRows::utf8(int row, int column) const {
  return {PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column)};
}

QString ServerRows::text(int row, int column) const {
  const QByteArrayView bytes = utf8(row, column);
  return QString::fromUtf8(bytes.data(), bytes.size());
}

std::optional<QString> ServerRows::value(int row, int column) const {
  if (isNull(row, column)) return std::nullopt;
  return text(row, column);
}

qlonglong ServerRows::number(int row, int column) const {
  // Gives 0 for a NULL cell or a text that is no number.
  return utf8(row, column).toLongLong();
}

ServerConnection::~ServerConnection() {
  close();
}

int ServerConnection::open(const QString& conninfo, const QString& password,
                           const QString& channel) {
  close();
  // Kept for later, since reconnect and the aside connection build their connections from the same
  // values.
  m_conninfo = conninfo.toUtf8();
  m_password = password.toUtf8();
  m_channel = channel;
  const int error = connect();
  // Set only after connect succeeded, LISTEN included. From then on a broken connection is one to
  // be renewed, not one that was never opened.
  m_opened = error == errNone;
  return error;
}

// The caller owns the returned connection and has to finish it. On failure it returns null and
// leaves the reason in m_message.
pg_conn* ServerConnection::connectNew() {
  char* parseError = nullptr;
  // Parsed only as a check. PQconnectdbParams would otherwise take a text that is no connection
  // string, such as "books", for a plain database name.
  PQconninfoOption* parsed = PQconninfoParse(m_conninfo.constData(), &parseError);
  // libpq's own text may quote a piece of the string, and so of a password in it.
  PQfreemem(parseError);
  if (!parsed) {
    m_message = QStringLiteral("the server address is not a valid connection string");
    return nullptr;
  }
  PQconninfoFree(parsed);
  // Later entries win: a timeout in the string is kept, the encoding is always UTF-8.
  std::vector<const char*> keys{"connect_timeout", "dbname", "client_encoding",
                                "fallback_application_name"};
  // Each value stands at the index of its key. A string with connect_timeout=3 gives 3, one
  // without gives 10. The password is added after dbname, so it wins over one in the string.
  std::vector<const char*> values{"10", m_conninfo.constData(), "UTF8", "wiKu"};
  if (!m_password.isEmpty()) {
    keys.push_back("password");
    values.push_back(m_password.constData());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // The 1 lets libpq expand the dbname entry as a whole connection string.
  pg_conn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
  if (PQstatus(conn) != CONNECTION_OK) {
    // Both answers are read before PQfinish, which frees the connection they come from. A failed
    // connection has to be finished as well.
    m_neededPassword = PQconnectionNeedsPassword(conn) != 0;
    m_message = withoutSecret(QString::fromUtf8(PQerrorMessage(conn)), m_password);
    PQfinish(conn);
    return nullptr;
  }
  // Replaces libpq's default, which prints the server's notices to stderr.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  return conn;
}

// Does not finish an earlier connection; open and reconnect do that first. Prepared statements and
// LISTEN belong to one session, so both start anew here. LISTEN goes through execOnce because exec
// could call reconnect and so come back here.
int ServerConnection::connect() {
  m_neededPassword = false;
  m_conn = connectNew();
  m_lost = false;
  m_kept.clear();
  if (!m_conn) return errServerGone;
  if (!m_channel.isEmpty()) return execOnce("LISTEN " + m_channel.toUtf8(), {}, nullptr, false);
  return errNone;
}

// Sends SQL on its own connection and returns without waiting, so it runs outside any transaction
// of the main one. While an earlier statement is still running, SQL is not sent and errNone is
// returned.
int ServerConnection::startAside(const QString& sql) {
  endAside(false);
  if (m_aside) return errNone;
  m_aside = connectNew();
  if (!m_aside) return errServerGone;
  if (PQsendQuery(m_aside, sql.toUtf8().constData()) == 1) return errNone;
  m_message = withoutSecret(QString::fromUtf8(PQerrorMessage(m_aside)), m_password);
  endAside(true);
  return errServerGone;
}

// With NOW the aside is closed whatever it is doing. Otherwise it is closed only when its
// statement has ended, which a null from PQgetResult tells, or when its connection broke. The call
// does not block: PQisBusy is asked before each PQgetResult. Results and errors of the statement
// are dropped.
void ServerConnection::endAside(bool now) {
  if (!m_aside) return;
  if (!now && PQconsumeInput(m_aside) == 1) {
    while (!PQisBusy(m_aside)) {
      PGresult* result = PQgetResult(m_aside);
      if (!result) {
        now = true;
        break;
      }
      PQclear(result);
    }
  }
  if (!now && PQstatus(m_aside) == CONNECTION_OK) return;
  PQfinish(m_aside);
  m_aside = nullptr;
}

void ServerConnection::close() {
  endAside(true);
  if (m_conn) PQfinish(m_conn);
  m_conn = nullptr;
  m_depth = 0;
  m_transactionLost = false;
  m_opened = false;
}

bool ServerConnection::isOpen() const {
  return m_opened;
}

int ServerConnection::reconnect() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Only a failed attempt sets m_lastAttempt: one begun at 5000 ms refuses calls until 6000 ms. A
  // success sets it back to 0, so a later loss is met at once.
  if (m_lastAttempt != 0 && now - m_lastAttempt < kRetryPauseMs) return errServerGone;
  if (m_conn) PQfinish(m_conn);
  m_conn = nullptr;
  const int error = connect();
  m_lastAttempt = error == errNone ? 0 : now;
  if (error == errNone) ++m_reconnections;
  return error;
}

int ServerConnection::execOnce(const QByteArray& sql, const ServerValues& values, ServerRows* rows,
                               bool kept) {
  // A null connection after a successful open means a reconnection failed, which callers may try
  // again. Before any open it is a different error and is not retried.
  if (!m_conn) return m_opened ? errServerGone : errDatabaseNotOpen;
  if (PQstatus(m_conn) != CONNECTION_OK) return errServerGone;
  std::vector<QByteArray> texts;
  std::vector<const char*> pointers;
  texts.reserve(size_t(values.size()));
  for (const std::optional<QString>& value : values) {
    // The server keeps no NUL character in a text, and libpq would end the text there: the
    // rest would be lost without a word.
    if (value && value->contains(QChar(0))) {
      m_message = QStringLiteral("a text holds a NUL character, which the server cannot keep");
      return errStatement;
    }
    // A missing value goes as a null pointer, which libpq sends as SQL NULL, while an empty text
    // goes as a pointer to an empty string. The pointers refer to the buffers in texts, which has
    // to live until the statement is sent.
    texts.push_back(value ? value->toUtf8() : QByteArray());
    pointers.push_back(value ? texts.back().constData() : nullptr);
  }
  PGresult* result = nullptr;
  if (!kept) {
    // No parameter types are given, so the server infers them from the statement. That is why an
    // id can be bound as text.
    result = PQexecParams(m_conn, sql.constData(), int(pointers.size()), nullptr, pointers.data(),
                          nullptr, nullptr, 0);
  } else {
    // The SQL text itself is the lookup key. The first one kept in a session becomes wiku_kept_0,
    // the next wiku_kept_1. A name is stored only when preparing succeeded; otherwise the failed
    // result goes on to the error handling below.
    QByteArray name = m_kept.value(sql);
    if (name.isEmpty()) {
      const QByteArray newName = "wiku_kept_" + QByteArray::number(m_kept.size());
      result =
          PQprepare(m_conn, newName.constData(), sql.constData(), int(pointers.size()), nullptr);
      if (result && PQresultStatus(result) == PGRES_COMMAND_OK) {
        PQclear(result);
        result = nullptr;
        m_kept.insert(sql, newName);
        name = newName;
      }
    }
    if (!name.isEmpty())
      result = PQexecPrepared(m_conn, name.constData(), int(pointers.size()), pointers.data(),
                              nullptr, nullptr, 0);
  }
  // Owns the result from here on, so every return clears it. The SQLSTATE pointer read further
  // down points into it.
  ServerRows held(result);
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
    if (rows) *rows = held;
    return errNone;
  }
  m_message = withoutSecret(
      QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn)),
      m_password);
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  // Errors libpq makes itself carry no SQLSTATE: the connection broke, and libpq may not
  // have marked it so yet.
  if (PQstatus(m_conn) != CONNECTION_OK || !state) {
    m_lost = true;
    return errServerGone;
  }
  return errorOfState(QByteArray(state));
}

int ServerConnection::exec(const QString& sql, const ServerValues& values, ServerRows* rows) {
  return execRetried(sql, values, rows, false);
}

// The statement is found again by its exact text, so whatever varies between calls belongs in
// VALUES, not in the SQL.
int ServerConnection::execKept(const QString& sql, const ServerValues& values, ServerRows* rows) {
  return execRetried(sql, values, rows, true);
}

int ServerConnection::execRetried(const QString& sql, const ServerValues& values, ServerRows* rows,
                                  bool kept) {
  // A transaction lost with its connection refuses every further step until it is ended, so
  // that no step of it lands on a new connection on its own.
  if (m_transactionLost) return errServerGone;
  endAside(false);
  const QByteArray text = sql.toUtf8();
  // Outside a transaction nothing was half done: a statement that found the connection lost
  // is sent again once on a new one.
  if (m_depth == 0 && m_opened && (!m_conn || m_lost || PQstatus(m_conn) != CONNECTION_OK)) {
    if (const int error = reconnect()) return error;
  }
  int error = execOnce(text, values, rows, kept);
  // Covers a loss noticed only while sending. There is one further attempt, and if the
  // reconnection fails the first error stands.
  if (error == errServerGone && m_depth == 0 && m_opened && reconnect() == errNone)
    error = execOnce(text, values, rows, kept);
  if (error == errServerGone && m_depth > 0) m_transactionLost = true;
  return error;
}

// Nested calls give BEGIN, then SAVEPOINT wiku_1, then SAVEPOINT wiku_2. The depth grows only on
// success, so a failed begin needs no rollback.
int ServerConnection::begin(const QString& mode) {
  const int error = exec(m_depth == 0 ? QStringLiteral("BEGIN %1").arg(mode).trimmed()
                                      : QStringLiteral("SAVEPOINT wiku_%1").arg(m_depth));
  if (error == errNone) ++m_depth;
  return error;
}

int ServerConnection::commit() {
  if (m_depth == 0) return errNone;
  if (m_transactionLost) {
    rollback();
    return errServerGone;
  }
  // Lowered first, so the number matches the savepoint begin set: from depth 2 it drops to 1 and
  // releases wiku_1. After a failed COMMIT the depth is already 0 and no level remains to be
  // ended.
  --m_depth;
  // Never sent again on a new connection: there it would end no transaction and succeed.
  if (m_depth == 0) return execOnce("COMMIT", {}, nullptr, false);
  return exec(QStringLiteral("RELEASE SAVEPOINT wiku_%1").arg(m_depth));
}

void ServerConnection::rollback() {
  if (m_depth == 0) return;
  --m_depth;
  if (m_transactionLost) {
    // The server dropped the transaction with the connection, so nothing is sent. The mark stays
    // until the outermost level has ended: from depth 2 the first call keeps it and the second
    // clears it.
    m_transactionLost = m_depth > 0;
    return;
  }
  if (m_depth == 0) {
    execOnce("ROLLBACK", {}, nullptr, false);
    return;
  }
  // ROLLBACK TO undoes the steps but leaves the savepoint in place, so it is released as well.
  if (exec(QStringLiteral("ROLLBACK TO SAVEPOINT wiku_%1").arg(m_depth)) == errNone)
    exec(QStringLiteral("RELEASE SAVEPOINT wiku_%1").arg(m_depth));
}

QList<ServerNotice> ServerConnection::takeNotices() {
  endAside(false);
  QList<ServerNotice> notices;
  if (!m_opened) return notices;
  if (!m_conn || m_lost || PQstatus(m_conn) != CONNECTION_OK || PQconsumeInput(m_conn) == 0) {
    // Not inside a transaction: a new session would not know its earlier steps. The next statement
    // finds the loss and marks the transaction as lost.
    if (m_depth == 0) reconnect();
    return notices;
  }
  const int own = PQbackendPID(m_conn);
  while (PGnotify* notify = PQnotifies(m_conn)) {
    // The server also notifies the session that sent the message. Those are skipped, as the store
    // knows its own changes.
    if (notify->be_pid != own) notices.append({QString::fromUtf8(notify->extra)});
    PQfreemem(notify);
  }
  return notices;
}

// Reads only the database, host, port and service, so no password gets into the text:
// "dbname=books host=db port=5433" gives "books on db:5433". A dbname wins over a service in
// either order, since the service is taken only while no database is set.
QString describeServer(const QString& conninfo) {
  PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
  if (!options) return QStringLiteral("(an invalid server address)");
  QString database, host, port;
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    if (!option->val) continue;
    const QString keyword = QString::fromUtf8(option->keyword);
    if (keyword == QLatin1String("dbname")) database = QString::fromUtf8(option->val);
    if (keyword == QLatin1String("host")) host = QString::fromUtf8(option->val);
    if (keyword == QLatin1String("port")) port = QString::fromUtf8(option->val);
    if (keyword == QLatin1String("service") && database.isEmpty())
      database = QStringLiteral("service ") + QString::fromUtf8(option->val);
  }
  PQconninfoFree(options);
  QString where = host.isEmpty() ? QStringLiteral("the local server") : host;
  if (!port.isEmpty()) where += ':' + port;
  return database.isEmpty() ? where : database + QStringLiteral(" on ") + where;
}

QString withoutPassword(const QString& conninfo) {
  PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
  if (!options) return conninfo;
  QStringList pairs;
  bool named = false;
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    // Options the string did not name have no value here, as PQconninfoParse fills in no defaults,
    // so only what was given is carried over.
    if (!option->val) continue;
    const QString keyword = QString::fromUtf8(option->keyword);
    if (keyword == QLatin1String("password")) {
      named = true;
      continue;
    }
    QString value = QString::fromUtf8(option->val);
    // Backslashes first: the other way round, the backslash put before a quote would itself be
    // doubled and the quote would end the value.
    value.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'"));
    pairs << keyword + QStringLiteral("='") + value + '\'';
  }
  PQconninfoFree(options);
  // Rebuilt only when a password was named: "host=db password=x" gives "host='db'". Any other
  // string keeps the form it was given in.
  return named ? pairs.join(' ') : conninfo;
}

}  // namespace store
