// The maintenance commands on a server's books, given by --server instead of a file.
#include <QFile>
#include <QTest>

#include "store/server_book_store.h"
#include "support/program_folder.h"
#include "support/test_server.h"
#include "tool_runner.h"

using testsupport::ProgramFolder;
using testsupport::TestDatabase;
using testsupport::ToolRunner;

// Every test builds its own TestDatabase, so rows added or tables dropped by one do not reach the
// next. The commands run in-process through ToolRunner, and their effect is then read back with
// plain SQL or through the store.
class TestServerCommands : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init() before each test function and each data row, so the server requirement
  // stands here once and not in every test.
  void init() { WIKU_REQUIRE_TEST_SERVER(); }
  void exportImportAndDuplicates();
  void deletedUndeleteAndPurge();
  void check_data();
  void check();
  void fileCommandsRefuseServer_data();
  void fileCommandsRefuseServer();
};

// Takes one company with one contact through export, import and the duplicates search; each step
// works on what the step before it left in the server and in book.csv.
void TestServerCommands::exportImportAndDuplicates() {
  TestDatabase server;
  server.addReference("clientes", "Émile's \"Bistro\"", {"Rua 1"});
  server.addContact("clientes", "Émile's \"Bistro\"", "Ann", {"+351 1", "", "", "ann@x.pt"});
  ProgramFolder folder;
  const QString file = folder.path() + "/book.csv";
  ToolRunner tool;
  const auto exported =
      tool.run({"export", "--server", server.conninfo(), "--format", "csv", file});
  QVERIFY2(exported.code == 0, qPrintable(exported.err));
  QVERIFY(exported.out.contains("exported 1 companies and 1 contacts"));

  // The same file again changes nothing; a new company with the same e-mail is added.
  QFile csv(file);
  QVERIFY(csv.open(QIODevice::Append));
  // The name lacks the quotation marks of the stored one, so it counts as a new company despite
  // the matching letters. Bob stands in the contact column, and the address is the fourth value
  // after him, which is the one stored in ref13.
  csv.write("ÉMILE'S BISTRO,,,,,,,,,,Bob,,,,ann@x.pt,\r\n");
  csv.close();
  const auto imported = tool.run({"import", "--server", server.conninfo(), file});
  QVERIFY2(imported.code == 0, qPrintable(imported.err));
  // The single appended line accounts for both additions: the company and its contact Bob.
  QVERIFY2(imported.out.contains("2 added, 0 changed, 1 unchanged"), qPrintable(imported.out));
  QCOMPARE(server.value("SELECT count(*) FROM clientesRef"), "2");
  QCOMPARE(server.value("SELECT ref13 FROM clientesRefComData WHERE com = 'Bob'"), "ann@x.pt");

  const auto duplicates = tool.run({"duplicates", "--server", server.conninfo()});
  QCOMPARE(duplicates.code, 0);
  QVERIFY2(duplicates.out.contains("2 group(s)"), qPrintable(duplicates.out));
}

// Follows three companies: Beta and Gamma are deleted along with Alpha's contact Ann, Beta and Ann
// are brought back, and the purge then finds only Gamma left to remove.
void TestServerCommands::deletedUndeleteAndPurge() {
  TestDatabase server;
  for (const char* name : {"Alpha", "Beta", "Gamma"}) server.addReference("clientes", name);
  server.addContact("clientes", "Alpha", "Ann");
  store::ServerBookStore books;
  QCOMPARE(books.open(server.conninfo()), 0);
  const store::Book customers("clientes");
  QCOMPARE(books.deleteReference(customers, "Beta"), 0);
  QCOMPARE(books.deleteReference(customers, "Gamma"), 0);
  QCOMPARE(books.deleteContact(customers, "Alpha", "Ann"), 0);

  ToolRunner tool;
  const QStringList onServer{"--server", server.conninfo()};
  const auto listed = tool.run(QStringList{"deleted"} + onServer);
  QCOMPARE(listed.code, 0);
  QVERIFY2(listed.out.contains("2 company(ies), 1 contact(s)"), qPrintable(listed.out));
  // The names are typed in another case than they were stored in, yet must match; the list read
  // below shows that Beta comes back in its first spelling.
  QCOMPARE(tool.run(QStringList{"undelete", "beta"} + onServer).code, 0);
  QCOMPARE(tool.run(QStringList{"undelete", "alpha", "--contact", "ANN"} + onServer).code, 0);
  QStringList names;
  books.referenceNames(customers, names);
  QCOMPARE(names, QStringList({"Alpha", "Beta"}));

  const auto purged = tool.run(QStringList{"purge", "--yes"} + onServer);
  QVERIFY2(purged.code == 0, qPrintable(purged.err));
  // Looks at the data table because Gamma has already left the list of names; the two rows that
  // remain belong to Alpha and the restored Beta, which a purge must not touch.
  QCOMPARE(server.value("SELECT count(*) FROM clientesRefData WHERE ref = 'Gamma'"), "0");
  QCOMPARE(server.value("SELECT count(*) FROM clientesRefData"), "2");
}

void TestServerCommands::check_data() {
  QTest::addColumn<QString>("damage");  // a statement on the database first, or none
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("message");
  QTest::newRow("sound") << "" << 0 << "The books are sound.";
  QTest::newRow("a missing column")
      << "ALTER TABLE fornecedoresRefComData DROP COLUMN ref12" << 1 << "has no column ref12";
  // Only abcSystem goes while the books' own tables stay: its absence alone must be enough for the
  // refusal.
  QTest::newRow("no tables") << "DROP TABLE abcSystem" << 1 << "not a wiKu database";
}

void TestServerCommands::check() {
  QFETCH(QString, damage);
  QFETCH(int, code);
  QFETCH(QString, message);
  TestDatabase server;
  if (!damage.isEmpty()) server.exec(damage);
  const auto result = ToolRunner().run({"check", "--server", server.conninfo()});
  QCOMPARE(result.code, code);
  // The verdict on sound books is written to standard output and failures are reported as errors,
  // so one search over both texts serves every row.
  QVERIFY2((result.out + result.err).contains(message), qPrintable(result.out + result.err));
}

void TestServerCommands::fileCommandsRefuseServer_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("backup") << QStringList{"backup"};
  // restore is given a file name so that it has its argument; the test never creates some.mdb, as
  // the refusal must not depend on it.
  QTest::newRow("restore") << QStringList{"restore", "some.mdb"};
  QTest::newRow("password") << QStringList{"password"};
}

void TestServerCommands::fileCommandsRefuseServer() {
  QFETCH(QStringList, arguments);
  TestDatabase server;
  const auto result = ToolRunner().run(arguments << "--server" << server.conninfo());
  QCOMPARE(result.code, 1);
  QVERIFY2(result.err.contains("works on a database file only") && result.err.contains("pg_dump"),
           qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestServerCommands)
#include "test_server_commands.moc"
