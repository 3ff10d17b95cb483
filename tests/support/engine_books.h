#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "store/book_store.h"
#include "support/program_folder.h"
#include "support/test_server.h"

// Fresh books on either engine, so that one test runs on both: "file" (a program folder's
// database) or "server" (a database of its own on the test server, installed as the program's
// books while it lives). Fixtures are written as each engine keeps its rows, and what the
// program wrote is read back with SQL that both engines understand.
namespace store {
class Database;
}

namespace testsupport {

// The engine column of a test's global data: one row per engine.
void addEngineRows();

// The engine of the global data row at hand: "file" or "server".
QString currentEngine();

// In init(): the server rows skip (or fail under CI) without a test server.
#define WIKU_REQUIRE_ENGINE()                                                                \
  do {                                                                                       \
    if (testsupport::currentEngine() == QLatin1String("server")) WIKU_REQUIRE_TEST_SERVER(); \
  } while (false)

class EngineBooks {
 public:
  // LANGUAGE "" leaves the person's language unset.
  explicit EngineBooks(const QString& engine, const QString& language = "uk");
  ~EngineBooks();

  bool isServer() const { return m_server != nullptr; }
  store::BookStore& books() { return *m_books; }
  const ProgramFolder& folder() const { return m_folder; }
  // The server's database; null on the file.
  TestDatabase* server() const { return m_server.get(); }

  void addReference(const QString& book, const QString& name, const QStringList& fields = {}) const;
  void addContact(const QString& book, const QString& ref, const QString& com,
                  const QStringList& fields = {}) const;
  // The first column of the first row as text (empty for none or Null).
  QString value(const QString& sql) const;

 private:
  ProgramFolder m_folder;
  std::unique_ptr<TestDatabase> m_server;
  std::unique_ptr<store::Database> m_file;
  std::unique_ptr<store::BookStore> m_books;
};

}  // namespace testsupport
