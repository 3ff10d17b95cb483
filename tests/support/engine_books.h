#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "store/book_store.h"
#include "support/program_folder.h"
#include "support/test_server.h"

// Fresh books on either engine, so that one test runs on both: "file" (a program folder's
// database) or "server" (a database on the test server, made the program's books while it
// lives, as a [Database] Server= setting makes it). Fixtures are written as each engine keeps
// its rows, and what the program wrote is read back through a connection of the test's own:
// the book interface, or SQL that both engines understand.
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

// At the start of a test of what only the file has (another program holding it, a file made
// by another tool, the keys and layout with no book in play): its server row skips.
#define WIKU_FILE_ONLY(why)                                                                \
  do {                                                                                     \
    if (testsupport::currentEngine() == QLatin1String("server")) QSKIP("file only: " why); \
  } while (false)

class EngineBooks {
 public:
  // LANGUAGE "" leaves the person's language unset.
  explicit EngineBooks(const QString& engine, const QString& language = "uk");
  ~EngineBooks();
  EngineBooks(const EngineBooks&) = delete;
  EngineBooks& operator=(const EngineBooks&) = delete;

  bool isServer() const { return m_server != nullptr; }
  // The test's own connection to the books, beside the program's.
  store::BookStore& books() { return *m_books; }
  const ProgramFolder& folder() const { return m_folder; }
  // The server's database; null on the file.
  TestDatabase* server() const { return m_server; }

  void addReference(const QString& book, const QString& name, const QStringList& fields = {}) const;
  void addContact(const QString& book, const QString& ref, const QString& com,
                  const QStringList& fields = {}) const;
  // A company's notes row holding TEXT (nullopt: Null).
  void addNotes(const QString& book, const QString& ref, const std::optional<QString>& text) const;
  // The person's place and book, as a closing main window stores them.
  void setSettings(int left, int top, const QString& source);
  store::PersonalSettings settings();

  // A statement both engines understand, its ? bound to VALUES.
  void exec(const QString& sql, const QStringList& values = {}) const;
  // The first column of the first row as text (empty for none or Null).
  QString value(const QString& sql) const;
  // The first column of every row as text.
  QStringList column(const QString& sql) const;
  // The column that orders a table's rows as they were added.
  QString addedOrder() const;

 private:
  ProgramFolder m_folder;
  TestDatabase* m_server = nullptr;
  std::unique_ptr<store::Database> m_file;
  std::unique_ptr<store::BookStore> m_books;
};

}  // namespace testsupport
