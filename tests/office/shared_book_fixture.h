#pragma once

// One fresh server database holding one company, with the connections of two people and a
// third that looks at what the server holds, and the server's stop and start.
#include <QString>
#include <QStringList>
#include <memory>

#include "store/book_store.h"

namespace sharedbook {

// Whether the tests have a server; otherwise why not.
bool serverAvailable();
QString skipReason();

class SharedBook {
 public:
  // OWN_SERVER: on a server of its own, which the test may stop and start.
  explicit SharedBook(bool ownServer = false);
  ~SharedBook();

  bool ready() const { return m_problem.isEmpty(); }
  QString problem() const { return m_problem; }

  // The first and the second person's connections.
  store::BookStore& first() { return *m_first; }
  store::BookStore& second() { return *m_second; }
  // A connection of a login that may only read the books.
  std::unique_ptr<store::BookStore> readOnlyConnection();

  // What the server holds, read on a connection of its own.
  void addReference(const QString& name, const QStringList& fields);
  void addContact(const QString& reference, const QString& name, const QStringList& fields);
  QString field(const store::RecordKey& key, int field);
  QString notes(const QString& reference);
  QStringList referenceNames();

  // Stops the server at once, as a crash or a pulled cable would; starts it again.
  bool stopServer();
  bool startServer();

 private:
  QString m_problem;
  struct Server;
  std::unique_ptr<Server> m_server;
  std::unique_ptr<store::BookStore> m_first, m_second, m_checker;
};

}  // namespace sharedbook
