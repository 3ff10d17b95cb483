#include "support/engine_books.h"

#include <QTest>

#include "store/dao.h"
#include "store/file_book_store.h"
#include "store/server_book_store.h"

namespace testsupport {

void addEngineRows() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("file") << QStringLiteral("file");
  QTest::newRow("server") << QStringLiteral("server");
}

QString currentEngine() {
  QFETCH_GLOBAL(QString, engine);
  return engine;
}

EngineBooks::EngineBooks(const QString& engine, const QString& language) : m_folder(language) {
  if (engine == QLatin1String("server")) {
    m_server = std::make_unique<TestDatabase>();
    if (!language.isEmpty())
      m_server->exec("INSERT INTO abcSystem (wikulanguage) VALUES ($1)", {language});
    auto books = std::make_unique<store::ServerBookStore>();
    if (books->open(m_server->conninfo()) != 0)
      qWarning("the test database did not open: %s", qPrintable(books->lastMessage()));
    m_books = std::move(books);
    store::installBooks(m_books.get());
    return;
  }
  m_file = std::make_unique<store::Database>();
  if (store::defaultWorkspace().OpenDatabase(m_folder.database(), false, false,
                                             store::connectString({}), *m_file))
    qWarning("the database did not open");
  m_books = std::make_unique<store::FileBookStore>(*m_file);
}

EngineBooks::~EngineBooks() {
  if (m_server) store::installBooks(nullptr);
  m_books->close();
  m_books.reset();
  if (m_file) m_file->Close();
}

void EngineBooks::addReference(const QString& book, const QString& name,
                               const QStringList& fields) const {
  if (m_server)
    m_server->addReference(book, name, fields);
  else
    m_folder.addReference(book, name, fields);
}

void EngineBooks::addContact(const QString& book, const QString& ref, const QString& com,
                             const QStringList& fields) const {
  if (m_server)
    m_server->addContact(book, ref, com, fields);
  else
    m_folder.addContact(book, ref, com, fields);
}

QString EngineBooks::value(const QString& sql) const {
  return m_server ? m_server->value(sql) : m_folder.value(sql).toString();
}

}  // namespace testsupport
