// Whole books copied from one store to another: everything arrives, or nothing does.
#include <QFile>
#include <QTest>

#include "maintenance/book_copy.h"
#include "store/dao.h"
#include "store/errors.h"
#include "store/file_book_store.h"
#include "store/server_book_store.h"
#include "store/statements.h"
#include "support/program_folder.h"
#include "support/test_server.h"
#include "tool_runner.h"

using testsupport::fileContents;
using testsupport::ProgramFolder;
using testsupport::TestDatabase;
using testsupport::ToolRunner;

namespace {

// The file engine writing whole books with the single calls, as an engine without a bulk
// write of its own does.
class SingleCallWrites : public store::FileBookStore {
 public:
  using FileBookStore::FileBookStore;
  int writeRecords(const store::Book& book, const std::deque<store::BookRecord>& companies,
                   const std::deque<store::BookRecord>& contacts) override {
    return BookStore::writeRecords(book, companies, contacts);
  }
};

// A file being written a copy while somebody else adds a supplier on the server, as the
// customers arrive.
class WrittenWhileOthersAdd : public store::FileBookStore {
 public:
  WrittenWhileOthersAdd(store::Database& database, const testsupport::TestDatabase& server)
      : FileBookStore(database), m_server(server) {}
  int writeRecords(const store::Book& book, const std::deque<store::BookRecord>& companies,
                   const std::deque<store::BookRecord>& contacts) override {
    if (book.prefix() == QLatin1String("clientes"))
      m_server.addReference("fornecedores", "Late Ltd", {"added meanwhile"});
    return FileBookStore::writeRecords(book, companies, contacts);
  }

 private:
  const testsupport::TestDatabase& m_server;
};

int open(const QString& path, store::Database& database) {
  return store::defaultWorkspace().OpenDatabase(path, false, false, store::connectString({}),
                                                database);
}

// Both books' rows without their ids, and the settings: what a copy must bring over. The
// order rows were added in is the engine's own: the lists sort the names.
QStringList contents(store::BookStore& books) {
  QStringList lines;
  for (const char* prefix : {"clientes", "fornecedores"}) {
    store::BookRows rows;
    if (books.readBookRows(store::Book(prefix), rows) != store::errNone) return {"unreadable"};
    const auto add = [&](const char* table, const QList<store::BookRow>& list) {
      for (const store::BookRow& row : list)
        lines << QStringList{prefix, table, row.ref, row.com, row.fields.join('|')}.join(" / ");
    };
    add("ref", rows.refs);
    add("data", rows.refData);
    add("com", rows.refCom);
    add("comdata", rows.refComData);
    add("notes", rows.refMemo);
  }
  lines.sort();
  store::PersonalSettings settings;
  books.readSettings(settings);
  lines << QStringList{settings.language.value_or("-"), settings.activeBook.value_or("-"),
                       settings.left.value_or("-"), settings.top.value_or("-")}
               .join(" / ");
  return lines;
}

// Listed and deleted companies and contacts, notes, and names no plain statement survives.
void fill(const ProgramFolder& folder) {
  for (const QString& statement : store::memoTableCreation()) folder.exec(statement);
  folder.addReference("clientes", "Émile's \"Bistro\"", {"Rua 1", "Lisboa"});
  folder.addContact("clientes", "Émile's \"Bistro\"", "ÉMILE", {"+351 1", "", "", "e@x.pt"});
  folder.addContact("clientes", "Émile's \"Bistro\"", "Zoë", {"2"});
  folder.addReference("clientes", QString(200, u'x') + "; DROP TABLE clientesRef; --");
  folder.addReference("clientes", "Gone Ltd", {"Old street"});
  folder.addContact("clientes", "Gone Ltd", "Ann", {"3"});
  folder.exec("INSERT INTO clientesRefMemo (ref, ref15) VALUES (?, ?), (?, ?)",
              {"Émile's \"Bistro\"", "line one\r\nline two", "Gone Ltd", "kept notes"});
  folder.exec("DELETE FROM clientesRef WHERE ref = 'Gone Ltd'");
  folder.exec("DELETE FROM clientesRefCom WHERE com = 'Zoë'");
  folder.addReference("fornecedores", "Acme", {"", "", "", "", "", "", "acme.example"});
  folder.addContact("fornecedores", "Acme", "Bob");
  folder.setSettings(1200, 340, "fornecedores");
}

}  // namespace

class TestMigrate : public QObject {
  Q_OBJECT

 private slots:
  void copiesEverything_data();
  void copiesEverything();
  void failedCopyWritesNothing();
  void throughTheServerAndBack();
  void refusals_data();
  void refusals();
  void serverRefusingARowKeepsNothing();
  void copyFromTheServerIsOneMoment();
};

void TestMigrate::copiesEverything_data() {
  QTest::addColumn<bool>("singleCalls");
  QTest::newRow("bulk write") << false;
  QTest::newRow("single calls") << true;
}

void TestMigrate::copiesEverything() {
  QFETCH(bool, singleCalls);
  ProgramFolder source;
  fill(source);
  ProgramFolder target("");
  store::Database from, to;
  QCOMPARE(open(source.database(), from), 0);
  QCOMPARE(open(target.database(), to), 0);
  store::FileBookStore sourceBooks(from);
  store::FileBookStore fileTarget(to);
  SingleCallWrites singleCallTarget(to);
  store::BookStore& targetBooks =
      singleCalls ? static_cast<store::BookStore&>(singleCallTarget) : fileTarget;

  QCOMPARE(targetBooks.prepare(), QString());
  QCOMPARE(maintenance::copyBooks(sourceBooks, targetBooks), 0);
  const QStringList copied = contents(targetBooks);
  QCOMPARE(copied, contents(sourceBooks));
  QVERIFY(copied.contains("clientes / notes / Gone Ltd /  / kept notes"));
  QCOMPARE(copied.last(), "uk / fornecedores / 1200 / 340");  // language, book, place

  // What was deleted in the source can be brought back in the copy.
  store::Leftovers found;
  QCOMPARE(targetBooks.findLeftovers(store::Book("clientes"), found), 0);
  QCOMPARE(found.companies.size(), 1);
  QCOMPARE(found.companies[0].name, "Gone Ltd");
  QCOMPARE(found.contacts.size(), 1);
  QCOMPARE(found.contacts[0].contact.name, "Zoë");
}

void TestMigrate::failedCopyWritesNothing() {
  // The suppliers' contact data cannot be written: the customers, copied before, go too.
  ProgramFolder source;
  fill(source);
  ProgramFolder target("");
  target.exec("DROP TABLE fornecedoresRefComData");
  store::Database from, to;
  QCOMPARE(open(source.database(), from), 0);
  QCOMPARE(open(target.database(), to), 0);
  store::FileBookStore sourceBooks(from), targetBooks(to);
  const QString activeBook = target.value("SELECT wiKuSource FROM abcSystem").toString();
  QVERIFY(maintenance::copyBooks(sourceBooks, targetBooks) != store::errNone);
  QCOMPARE(target.value("SELECT count(*) FROM clientesRef").toInt(), 0);
  QCOMPARE(target.value("SELECT count(*) FROM clientesRefData").toInt(), 0);
  QCOMPARE(target.value("SELECT wiKuSource FROM abcSystem").toString(), activeBook);
}

void TestMigrate::throughTheServerAndBack() {
  WIKU_REQUIRE_TEST_SERVER();
  ProgramFolder source;
  fill(source);
  TestDatabase server(false);
  ToolRunner tool;
  // The test server trusts its logins, so a password in the address is ignored by it; the
  // tool must not repeat it either.
  const auto to = tool.run(
      {"migrate", "--db", source.database(), "--to", server.conninfo() + " password=Sekrit-7"});
  QVERIFY2(to.code == 0, qPrintable(to.err));
  QVERIFY(!(to.out + to.err).contains("Sekrit-7"));

  const QString copy = source.path() + "/copy.mdb";
  const auto from = tool.run({"migrate", "--from", server.conninfo(), copy});
  QVERIFY2(from.code == 0, qPrintable(from.err));

  store::Database original, copied;
  QCOMPARE(open(source.database(), original), 0);
  QCOMPARE(open(copy, copied), 0);
  store::FileBookStore originalBooks(original), copiedBooks(copied);
  store::ServerBookStore serverBooks;
  QCOMPARE(serverBooks.open(server.conninfo()), 0);
  const QStringList expected = contents(originalBooks);
  QCOMPARE(contents(serverBooks), expected);
  QCOMPARE(contents(copiedBooks), expected);
}

void TestMigrate::refusals_data() {
  QTest::addColumn<QString>("direction");
  QTest::addColumn<bool>("serverHasTables");
  QTest::addColumn<bool>("fileExists");
  QTest::addColumn<QString>("conninfo");  // empty: the test database's
  QTest::addColumn<QString>("message");
  QTest::newRow("to a database holding the tables") << "--to" << true << false << ""
                                                    << "holds tables of wiKu's names already";
  QTest::newRow("to a wrong address")
      << "--to" << false << false << "host=/nonexistent/folder dbname=wiku"
      << "cannot connect";
  QTest::newRow("from a database without the books") << "--from" << false << false << ""
                                                     << "holds no wiKu books";
  QTest::newRow("from the server over an existing file") << "--from" << true << true << ""
                                                         << "already exists; it is left unchanged";
  QTest::newRow("from a wrong address")
      << "--from" << true << false << "host=/nonexistent/folder dbname=wiku"
      << "cannot connect";
}

void TestMigrate::refusals() {
  QFETCH(QString, direction);
  QFETCH(bool, serverHasTables);
  QFETCH(bool, fileExists);
  QFETCH(QString, conninfo);
  QFETCH(QString, message);
  WIKU_REQUIRE_TEST_SERVER();
  ProgramFolder source;
  fill(source);
  TestDatabase server(serverHasTables);
  if (conninfo.isEmpty()) conninfo = server.conninfo();
  const QString tablesBefore = server.value(
      "SELECT count(*) FROM information_schema.tables "
      "WHERE table_schema = current_schema()");
  const QString file = source.path() + "/copy.mdb";
  if (fileExists) QFile(file).open(QIODevice::WriteOnly);
  QStringList arguments{"migrate", "--db", source.database(), direction, conninfo};
  if (direction == "--from") arguments << file;
  const auto result = ToolRunner().run(arguments);
  QCOMPARE(result.code, 1);
  QVERIFY2(result.err.contains(message), qPrintable(result.err));
  QCOMPARE(server.value("SELECT count(*) FROM information_schema.tables "
                        "WHERE table_schema = current_schema()"),
           tablesBefore);
  if (serverHasTables) QCOMPARE(server.value("SELECT count(*) FROM clientesRef"), "0");
  QCOMPARE(QFile::exists(file), fileExists);
  if (fileExists) QCOMPARE(fileContents(file), QByteArray());
}

void TestMigrate::serverRefusingARowKeepsNothing() {
  // The server takes no NUL character in a text, which the file holds: the suppliers come
  // after the customers, and the customers already sent go back with the tables.
  WIKU_REQUIRE_TEST_SERVER();
  ProgramFolder source;
  fill(source);
  source.addReference("fornecedores", "Zeta", {QString("a") + QChar(0) + "b"});
  TestDatabase server(false);
  const auto result =
      ToolRunner().run({"migrate", "--db", source.database(), "--to", server.conninfo()});
  QCOMPARE(result.code, 1);
  QVERIFY2(result.err.contains("nothing was copied"), qPrintable(result.err));
  QCOMPARE(server.value("SELECT count(*) FROM information_schema.tables "
                        "WHERE table_schema = current_schema()"),
           "0");
  // And the database is as empty as before: the next migrate goes through once the row is
  // mended.
  source.exec("UPDATE fornecedoresRefData SET ref1 = 'ab' WHERE ref = 'Zeta'");
  QCOMPARE(ToolRunner().run({"migrate", "--db", source.database(), "--to", server.conninfo()}).code,
           0);
}

void TestMigrate::copyFromTheServerIsOneMoment() {
  // The suppliers are read after the customers are written: they must still be those of the
  // moment the copy began.
  WIKU_REQUIRE_TEST_SERVER();
  TestDatabase server;
  server.addReference("clientes", "Alpha", {"a"});
  server.addReference("fornecedores", "Early Ltd", {"e"});
  ProgramFolder target("");
  store::Database to;
  QCOMPARE(open(target.database(), to), 0);
  WrittenWhileOthersAdd targetBooks(to, server);
  QCOMPARE(targetBooks.prepare(), QString());
  store::ServerBookStore serverBooks;
  QCOMPARE(serverBooks.open(server.conninfo()), 0);
  // The database user has never kept a setting there: the file keeps its own.
  QCOMPARE(maintenance::copyBooks(serverBooks, targetBooks), 0);
  QCOMPARE(server.value("SELECT count(*) FROM fornecedoresRef"), "2");
  QStringList suppliers;
  QCOMPARE(targetBooks.referenceNames(store::Book("fornecedores"), suppliers), 0);
  QCOMPARE(suppliers, QStringList{"Early Ltd"});
}

QTEST_GUILESS_MAIN(TestMigrate)
#include "test_migrate.moc"
