/*
 * Sets up a server database with three connections to it, two for the people in a test and one for
 * adding and checking data apart from theirs. The constructor picks the server, creates the tables
 * if the server is its own, then connects; the first failure leaves its text in m_problem. Callers
 * must therefore check ready() before first() or second(), which dereference connections that may
 * be null.
 */
#include "shared_book_fixture.h"

#include "store/server_book_store.h"
#include "support/test_server.h"

namespace sharedbook {

namespace {

const store::Book kBook(QStringLiteral("clientes"));

// Returns null and fills PROBLEM if either opening or preparing fails.
std::unique_ptr<store::BookStore> connect(const QString& conninfo, QString& problem) {
  auto books = std::make_unique<store::ServerBookStore>();
  if (books->open(conninfo) != 0) {
    problem = books->lastMessage();
    return nullptr;
  }
  if (const QString unusable = books->prepare(); !unusable.isEmpty()) {
    problem = unusable;
    return nullptr;
  }
  return books;
}

// A text's position is its field number: {"1 Main St", "Springfield"} sets field 0 and field 1.
QList<store::FieldEdit> editsOf(const QStringList& fields) {
  QList<store::FieldEdit> edits;
  for (int i = 0; i < fields.size(); ++i) edits.append({i, std::nullopt, fields[i]});
  return edits;
}

}  // namespace

// Either a database of the shared test server, or a server of its own that the test may stop.
struct SharedBook::Server {
  std::unique_ptr<testsupport::TestDatabase> database;
  std::unique_ptr<testsupport::OwnTestServer> own;
  // The constructor fills exactly one of the two pointers.
  QString conninfo() const { return database ? database->conninfo() : own->conninfo(); }
};

bool serverAvailable() {
  return testsupport::testServerMissing().isEmpty();
}

QString skipReason() {
  return testsupport::testServerMissing();
}

SharedBook::SharedBook(bool ownServer) : m_server(std::make_unique<Server>()) {
  if (ownServer) {
    m_server->own = std::make_unique<testsupport::OwnTestServer>();
    if (!m_server->own->isRunning()) {
      m_problem = QStringLiteral("the test's own server did not start");
      return;
    }
    store::ServerBookStore maker;
    if (maker.open(m_server->own->conninfo()) != 0 || maker.createTables() != 0) {
      m_problem = maker.lastMessage();
      return;
    }
  } else {
    m_server->database = std::make_unique<testsupport::TestDatabase>();
  }
  const QString conninfo = m_server->conninfo();
  for (auto* books : {&m_first, &m_second, &m_checker}) {
    *books = connect(conninfo, m_problem);
    if (!*books) return;
  }
}

// Defaulted here because Server is complete only in this file. The connections are declared after
// m_server, so they are destroyed before it.
SharedBook::~SharedBook() = default;

// Null on an own server, and also when connecting fails, in which case the reason is dropped.
std::unique_ptr<store::BookStore> SharedBook::readOnlyConnection() {
  if (!m_server->database) return nullptr;
  m_server->database->makeRole(QStringLiteral("wiku_reader"), true);
  QString problem;
  return connect(m_server->database->conninfoAs(QStringLiteral("wiku_reader")), problem);
}

// The name must exist before its fields are written; the empty second part of the key means the
// reference itself, not a contact.
void SharedBook::addReference(const QString& name, const QStringList& fields) {
  m_checker->addReference(kBook, name);
  m_checker->writeRecord(kBook, {name, {}}, editsOf(fields));
}

void SharedBook::addContact(const QString& reference, const QString& name,
                            const QStringList& fields) {
  m_checker->addContact(kBook, reference, name);
  m_checker->writeRecord(kBook, {reference, name}, editsOf(fields));
}

// A missing field and an unset one both give an empty string.
QString SharedBook::field(const store::RecordKey& key, int field) {
  store::RecordFields record;
  m_checker->readRecord(kBook, key, record);
  return record.values.value(field).value_or(QString());
}

QString SharedBook::notes(const QString& reference) {
  store::Notes notes;
  m_checker->readNotes(kBook, reference, notes);
  return notes.text;
}

// Sorted so that tests can compare against a fixed order.
QStringList SharedBook::referenceNames() {
  QStringList names;
  m_checker->referenceNames(kBook, names);
  names.sort(Qt::CaseInsensitive);
  return names;
}

// Refuses on the shared server.
bool SharedBook::stopServer() {
  if (!m_server->own) return false;
  m_server->own->stop();
  return !m_server->own->isRunning();
}

// Does not reopen the three connections.
bool SharedBook::startServer() {
  if (!m_server->own) return false;
  m_server->own->start();
  return m_server->own->isRunning();
}

}  // namespace sharedbook
