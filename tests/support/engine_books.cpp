/*
 * Builds fresh books on the engine a test names and sends each fixture and each read-back to the
 * matching connection. The constructor chooses once; from then on a non-null m_server means the
 * server, null means the file in m_folder. The server database is shared by all cases of the test
 * program and outlives each EngineBooks, so two server instances must not live at once: making the
 * second empties the tables of the first.
 */
#include "support/engine_books.h"

#include <QTest>

#include "app/program_database.h"
#include "store/dao.h"
#include "store/file_book_store.h"
#include "store/server_book_store.h"
#include "store/statements.h"
#include "store/textkey.h"

namespace testsupport {
namespace {

// The server cases of a test program take turns on one database, every table of it emptied
// for each: making a database takes many times longer than emptying it.
TestDatabase& emptiedServerDatabase() {
  // Made on the first server case and kept until the program exits, when its destructor drops it
  // from the server.
  static std::unique_ptr<TestDatabase> database;
  if (!database) {
    database = std::make_unique<TestDatabase>();
    return *database;
  }
  // One TRUNCATE names all tables together, so foreign keys between them do not block it. RESTART
  // IDENTITY makes generated ids start again at their first value, as in a new database.
  const QString tables = database->value(
      "SELECT string_agg(quote_ident(tablename), ', ') FROM pg_tables "
      "WHERE schemaname = current_schema()");
  database->exec("TRUNCATE " + tables + " RESTART IDENTITY");
  return *database;
}

}  // namespace

void addEngineRows() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("file") << QStringLiteral("file");
  QTest::newRow("server") << QStringLiteral("server");
}

QString currentEngine() {
  // Works only while a test with global data runs, since the value comes from the current global
  // row.
  QFETCH_GLOBAL(QString, engine);
  return engine;
}

// m_folder is made for both engines, so the data folder points to a temporary place in server
// cases too.
EngineBooks::EngineBooks(const QString& engine, const QString& language) : m_folder(language) {
  if (engine == QLatin1String("server")) {
    m_server = &emptiedServerDatabase();
    if (!language.isEmpty())
      m_server->exec("INSERT INTO abcSystem (wikulanguage) VALUES ($1)", {language});
    auto books = std::make_unique<store::ServerBookStore>();
    if (books->open(m_server->conninfo()) != 0)
      qWarning("the test database did not open: %s", qPrintable(books->lastMessage()));
    m_books = std::move(books);
    // The program connects by itself when a window opens, as at start-up.
    modMain::useServer(m_server->conninfo(), {});
    return;
  }
  m_file = std::make_unique<store::Database>();
  // OpenDatabase returns nonzero on failure. The books below are built on *m_file either way, so a
  // failed open shows first as this warning.
  if (store::defaultWorkspace().OpenDatabase(m_folder.database(), false, false,
                                             store::connectString({}), *m_file))
    qWarning("the database did not open");
  m_books = std::make_unique<store::FileBookStore>(*m_file);
}

// The books refer to *m_file, so they are closed and destroyed before the file is closed. The
// program's own server connection is closed and its connection string emptied, so that the next
// case does not inherit them; m_server is not owned and stays.
EngineBooks::~EngineBooks() {
  if (m_server) {
    modMain::serverBooks().close();
    modMain::useServer({}, {});
  }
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

void EngineBooks::addNotes(const QString& book, const QString& ref,
                           const std::optional<QString>& text) const {
  // The server's row also carries refkey, worked out from the name with nameKey; the file's row
  // has only the name. A missing text is bound as Null on both, which differs from an empty
  // string.
  const QString table = store::Book(book).table(store::kRefMemo);
  if (m_server)
    m_server->exec(QString("INSERT INTO %1 (ref, refkey, ref15) VALUES ($1, $2, $3)").arg(table),
                   {ref, store::nameKey(ref), text});
  else
    m_folder.exec(QString("INSERT INTO %1 (ref, ref15) VALUES (?, ?)").arg(table),
                  {ref, text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString))});
}

void EngineBooks::setSettings(int left, int top, const QString& source) {
  // Only these three settings are filled in; the others are handed over at their defaults.
  store::PersonalSettings settings;
  settings.left = QString::number(left);
  settings.top = QString::number(top);
  settings.activeBook = source;
  if (const int error = m_books->writeSettings(settings))
    qWarning("the settings were not stored: error %d", error);
}

store::PersonalSettings EngineBooks::settings() {
  store::PersonalSettings settings;
  m_books->readSettings(settings);
  return settings;
}

void EngineBooks::exec(const QString& sql, const QStringList& values) const {
  if (!m_server) {
    m_folder.exec(sql, {values.begin(), values.end()});
    return;
  }
  // The server wants numbered marks: "ref = ? AND com = ?" becomes "ref = $1 AND com = $2". Each
  // question mark is counted, even one inside a quoted literal, so literals must be passed in
  // VALUES.
  QString numbered;
  int number = 0;
  for (const QChar c : sql) numbered += c == u'?' ? QString("$%1").arg(++number) : QString(c);
  m_server->exec(numbered, {values.begin(), values.end()});
}

QString EngineBooks::value(const QString& sql) const {
  return m_server ? m_server->value(sql) : m_folder.value(sql).toString();
}

QStringList EngineBooks::column(const QString& sql) const {
  QStringList values;
  if (m_server) {
    for (const QStringList& row : m_server->rows(sql)) values << row.value(0);
  } else {
    for (const QVariantList& row : m_folder.rows(sql)) values << row.value(0).toString();
  }
  return values;
}

QString EngineBooks::addedOrder() const {
  return m_server ? QStringLiteral("id") : QStringLiteral("rowid");
}

}  // namespace testsupport
