// The books on a PostgreSQL server as several people use them at once: two stores on two
// connections to one database, conflicts and deletes told, others' changes announced, a login
// that may only read, databases that cannot hold the books, and a server that goes away.

#include <QTest>
#include <future>

#include "store/book_store.h"
#include "store/errors.h"
#include "store/server_book_store.h"
#include "support/test_server.h"

using namespace store;
using testsupport::OwnTestServer;
using testsupport::TestDatabase;

namespace {

const Book kCustomers("clientes");

// A store of its own on CONNINFO, as another person's program would have.
std::unique_ptr<ServerBookStore> openStore(const QString& conninfo) {
  // The store is returned even when it did not open, with the reason as a warning, so a test goes
  // on to its own checks and never gets a null pointer.
  auto books = std::make_unique<ServerBookStore>();
  if (books->open(conninfo) != errNone)
    qWarning("the store did not open: %s", qPrintable(books->lastMessage()));
  return books;
}

// What BOOKS was told of others' changes, added to CHANGES.
const OthersChanges& gather(OthersChanges& changes, BookStore& books) {
  // Taking the changes also empties them in the store, so a test that polls has to add up what
  // each call brings. Lists are kept once each, companies are simply appended, and reconnected
  // stays true once it was seen.
  const OthersChanges more = books.takeOthersChanges();
  for (const QString& list : more.lists)
    if (!changes.lists.contains(list)) changes.lists << list;
  changes.companies << more.companies;
  changes.reconnected |= more.reconnected;
  return changes;
}

// The error code is dropped: a failed reading shows up in the caller's comparison of the values.
RecordFields readOf(BookStore& books, const RecordKey& key) {
  RecordFields record;
  books.readRecord(kCustomers, key, record);
  return record;
}

}  // namespace

class TestServerBookStore : public QObject {
  Q_OBJECT

 private slots:
  void init() { WIKU_REQUIRE_TEST_SERVER(); }

  // Conflicts are judged field by field: each edit brings the text its writer was shown, and only
  // a field whose stored text has moved on to something else can clash.
  void changesOfDifferentFieldsBothLandAndTheSameFieldIsAConflict() {
    TestDatabase database;
    database.addReference("clientes", "Alpha", {"a1", "a2", "a3"});
    auto mine = openStore(database.conninfo());
    auto theirs = openStore(database.conninfo());
    QVERIFY(theirs->writeRecord(kCustomers, {"Alpha", {}}, {{0, "a1", "theirs"}}).stored());
    // This store never saw "theirs" in field 0, but it sends field 1 only, so there is nothing to
    // clash with.
    QVERIFY(mine->writeRecord(kCustomers, {"Alpha", {}}, {{1, "a2", "mine"}}).stored());
    // Field 0 was changed by the other person since it was shown; field 2 was not.
    const WriteResult conflict = mine->writeRecord(
        kCustomers, {"alpha", {}}, {{0, "a1", "mine too"}, {2, "a3", "mine 3"}, {1, "a2", "mine"}});
    // Three cases in one write. Field 0 was shown as "a1" but holds "theirs", a conflict. Field 2
    // still holds "a3" and is written. Field 1 no longer holds "a2", but already has the wanted
    // "mine", so it is no conflict either.
    QCOMPARE(conflict.outcome, WriteResult::Outcome::Conflict);
    QCOMPARE(conflict.conflictingFields, QList<int>{0});
    QCOMPARE(conflict.current.value(0), std::optional<QString>("theirs"));
    // The current values are those after the write, with the edit that was accepted already in
    // them.
    QCOMPARE(conflict.current.value(2), std::optional<QString>("mine 3"));
    const RecordFields stored = readOf(*theirs, {"Alpha", {}});
    QCOMPARE(stored.values.mid(0, 3), (QList<std::optional<QString>>{"theirs", "mine", "mine 3"}));
    // Choosing their own text: written over what is now shown.
    QVERIFY(mine->writeRecord(kCustomers, {"Alpha", {}}, {{0, "theirs", "mine too"}}).stored());
    QCOMPARE(database.value("SELECT ref1 FROM clientesRefData"), "mine too");
  }

  // What counts as gone is the list row: the data rows outlive both deletes, and a late edit must
  // neither change them nor bring the record back.
  void editingWhatAnotherDeletedIsToldAsGone() {
    TestDatabase database;
    database.addReference("clientes", "Alpha", {"a1"});
    database.addContact("clientes", "Alpha", "Ann", {"1"});
    auto mine = openStore(database.conninfo());
    auto theirs = openStore(database.conninfo());
    QCOMPARE(theirs->deleteContact(kCustomers, "Alpha", "Ann"), errNone);
    QCOMPARE(mine->writeRecord(kCustomers, {"Alpha", "Ann"}, {{0, "1", "2"}}).outcome,
             WriteResult::Outcome::Gone);
    QCOMPARE(theirs->deleteReference(kCustomers, "Alpha"), errNone);
    QCOMPARE(mine->writeRecord(kCustomers, {"Alpha", {}}, {{0, "a1", "x"}}).outcome,
             WriteResult::Outcome::Gone);
    // Notes answer differently from fields here: the outcome for a deleted company is Refused, not
    // Gone.
    QCOMPARE(mine->writeNotes(kCustomers, "Alpha", {}, "x").outcome, WriteResult::Outcome::Refused);
    QCOMPARE(database.value("SELECT ref1 FROM clientesRefData"), "a1");
    QCOMPARE(database.value("SELECT ref10 FROM clientesRefComData"), "1");
  }

  void notesChangedMeanwhileAreAConflict() {
    TestDatabase database;
    database.addReference("clientes", "Alpha");
    auto mine = openStore(database.conninfo());
    auto theirs = openStore(database.conninfo());
    Notes first, second;
    // Both read before either writes, so both start from the same text and the second writer's
    // idea of it is out of date.
    QCOMPARE(mine->readNotes(kCustomers, "Alpha", first), errNone);
    QCOMPARE(theirs->readNotes(kCustomers, "Alpha", second), errNone);
    QVERIFY(theirs->writeNotes(kCustomers, "Alpha", second.text, "theirs").stored());
    const WriteResult conflict = mine->writeNotes(kCustomers, "Alpha", first.text, "mine");
    QCOMPARE(conflict.outcome, WriteResult::Outcome::Conflict);
    // Notes are a single text, so the current values are a list of one.
    QCOMPARE(conflict.current, QList<std::optional<QString>>{"theirs"});
    QCOMPARE(database.value("SELECT ref15 FROM clientesRefMemo"), "theirs");
    // The same text is accepted once the edit names "theirs" as what was shown.
    QVERIFY(mine->writeNotes(kCustomers, "Alpha", "theirs", "mine").stored());
    QCOMPARE(database.value("SELECT ref15 FROM clientesRefMemo"), "mine");
  }

  void aNameAddedByTwoIsTakenOnce() {
    TestDatabase database;
    auto mine = openStore(database.conninfo());
    auto theirs = openStore(database.conninfo());
    // Theirs arrives while mine is not committed yet: it waits for mine, then finds the name
    // taken.
    std::future<int> theirsAnswer;
    // The transaction is committed when the function given to it returns errNone; until then mine
    // holds the name without the other store seeing it.
    QCOMPARE(mine->inTransaction([&] {
      const int error = mine->addReference(kCustomers, "Émile");
      // On a thread of its own, because the call blocks until mine commits. The future is declared
      // outside the function on purpose: the destructor of a future from std::async waits for its
      // thread, and in here that would be before the commit, so neither side could go on.
      theirsAnswer =
          std::async(std::launch::async, [&] { return theirs->addReference(kCustomers, "ÉMILE"); });
      // Gives the other thread time to send its insert while this transaction is still open.
      QTest::qWait(300);
      return error;
    }),
             errNone);
    // Asked for only after the commit, since get() waits for the answer. From here on theirs is
    // used by this thread alone again.
    QCOMPARE(theirsAnswer.get(), int(errKeyExists));
    QCOMPARE(theirs->addContact(kCustomers, "Émile", "Ann"), errNone);
    // Both parts of the key are spelled differently from what theirs added, and the pair still
    // counts as taken.
    QCOMPARE(mine->addContact(kCustomers, "ÉMILE", "ANN"), errKeyExists);
    QCOMPARE(database.value("SELECT count(*) FROM clientesRef"), "1");
    QCOMPARE(database.value("SELECT count(*) FROM clientesRefCom"), "1");
  }

  void othersChangesAreAnnounced() {
    TestDatabase database;
    auto mine = openStore(database.conninfo());
    auto theirs = openStore(database.conninfo());
    QCOMPARE(theirs->addReference(kCustomers, "Alpha"), errNone);
    QCOMPARE(theirs->addReference(Book("fornecedores"), "Beta"), errNone);
    QVERIFY(theirs->writeRecord(kCustomers, {"ALPHA", {}}, {{0, {}, "x"}}).stored());
    OthersChanges changes;
    // Changes arrive some time after the writes, so this polls. The record was written last, which
    // is why its company is what the wait looks for.
    QTRY_VERIFY(!gather(changes, *mine).companies.isEmpty());
    QCOMPARE(changes.lists, (QStringList{"clientes", "fornecedores"}));
    // The company is announced as the writer spelled it in the key, "ALPHA", not as it is listed,
    // so a receiver has to compare names by the name rule.
    QCOMPARE(changes.companies, (QList<std::pair<QString, QString>>{{"clientes", "ALPHA"}}));
    QVERIFY(!changes.reconnected);
    // Its own writes are nothing new to the writer.
    QVERIFY(!theirs->takeOthersChanges().any());
  }

  void aLoginThatMayOnlyReadIsRefusedWrites() {
    TestDatabase database;
    database.addReference("clientes", "Alpha", {"a1"});
    database.makeRole("reader", true);
    auto reader = openStore(database.conninfoAs("reader"));
    // The checks made by prepare() pass without any right to write.
    QCOMPARE(reader->prepare(), QString());
    QStringList names;
    QCOMPARE(reader->referenceNames(kCustomers, names), errNone);
    QCOMPARE(names, QStringList{"Alpha"});
    QCOMPARE(reader->addReference(kCustomers, "Beta"), errNotPermitted);
    QCOMPARE(reader->deleteReference(kCustomers, "Alpha"), errNotPermitted);
    const WriteResult refused = reader->writeRecord(kCustomers, {"Alpha", {}}, {{0, "a1", "x"}});
    QCOMPARE(refused.outcome, WriteResult::Outcome::Refused);
    QCOMPARE(refused.error, int(errNotPermitted));
    QCOMPARE(database.value("SELECT ref1 FROM clientesRefData"), "a1");
    // The first reading of notes cannot make them, and that is no failure.
    Notes notes;
    QCOMPARE(reader->readNotes(kCustomers, "Alpha", notes), errNone);
    // No row was made, although readNotes answered errNone.
    QCOMPARE(database.value("SELECT count(*) FROM clientesRefMemo"), "0");
  }

  void eachDatabaseUserHasSettingsOfTheirOwn() {
    TestDatabase database;
    database.makeRole("ana", false);
    // Made with the same flag as the reader above, whose writes to the books are refused; its own
    // settings can still be written.
    database.makeRole("rui", true);
    auto ana = openStore(database.conninfoAs("ana"));
    auto rui = openStore(database.conninfoAs("rui"));
    PersonalSettings anas;
    anas.language = "pt";
    anas.activeBook = "fornecedores";
    QCOMPARE(ana->writeSettings(anas), errNone);
    PersonalSettings ruis;
    ruis.language = "es";
    QCOMPARE(rui->writeSettings(ruis), errNone);
    PersonalSettings read;
    QCOMPARE(rui->readSettings(read), errNone);
    QCOMPARE(read.language, std::optional<QString>("es"));
    QCOMPARE(read.activeBook, std::optional<QString>("clientes"));  // a new file's
    // Emptied first, so that nothing read for the other user can pass as this one's.
    read = {};
    QCOMPARE(ana->readSettings(read), errNone);
    QCOMPARE(read.language, std::optional<QString>("pt"));
    QCOMPARE(read.activeBook, std::optional<QString>("fornecedores"));
  }

  // Each row gives whether the tables are made, one statement to run afterwards, and a piece of
  // the message that must come back.
  void databasesThatCannotHoldTheBooksAreRefused_data() {
    QTest::addColumn<bool>("withTables");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << false << QString() << "holds no wiKu books";
    // The table's name is right but its columns are not, so a check by name alone would take this
    // database for one of the books'.
    QTest::newRow("another program's") << false << "CREATE TABLE clientesRef (id int, name text)"
                                       << "not a wiKu database";
    QTest::newRow("another program's settings")
        << false << "CREATE TABLE abcSystem (wikulanguage text)"
        << "another program";
    // The last two rows start from a complete set and take one piece away; the message must name
    // exactly that piece.
    QTest::newRow("missing table") << true << "DROP TABLE fornecedoresRefMemo"
                                   << "fornecedoresRefMemo is missing";
    QTest::newRow("missing column") << true << "ALTER TABLE clientesRefData DROP COLUMN ref4"
                                    << "clientesRefData has no column ref4";
  }
  void databasesThatCannotHoldTheBooksAreRefused() {
    QFETCH(bool, withTables);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    TestDatabase database(withTables);
    if (!change.isEmpty()) database.exec(change);
    auto books = openStore(database.conninfo());
    // The database can be connected to in each case; it is prepare() that refuses it. Only a part
    // of its message is compared, and the whole of it is shown on failure.
    QVERIFY2(books->prepare().contains(reason), qPrintable(books->prepare()));
  }

  void tablesAreMadeOnlyInADatabaseWithoutThem() {
    TestDatabase database(false);
    // A single table with one of the needed names is enough to stop createTables().
    database.exec("CREATE TABLE fornecedoresRefCom (x int)");
    auto books = openStore(database.conninfo());
    QCOMPARE(books->createTables(), errTableExists);
    // Still the one table from above: the refusal left no half-made set behind.
    QCOMPARE(database.value("SELECT count(*) FROM information_schema.tables "
                            "WHERE table_schema = 'public'"),
             "1");
    database.exec("DROP TABLE fornecedoresRefCom");
    QCOMPARE(books->createTables(), errNone);
    QCOMPARE(books->prepare(), QString());
  }

  // A connection cut between two statements of one write undoes the whole write; the next
  // call makes the connection again by itself and says so once.
  void aCutConnectionLosesNoHalfWriteAndComesBack() {
    TestDatabase database;
    auto books = openStore(database.conninfo());
    const int error = books->inTransaction([&] {
      int step = books->addReference(kCustomers, "First");
      database.cutConnections();
      // Meets the cut connection. Inside a transaction the store must not connect again by itself,
      // or "Second" would be stored without "First".
      if (step == errNone) step = books->addReference(kCustomers, "Second");
      return step;
    });
    QCOMPARE(error, int(errServerGone));
    QCOMPARE(database.value("SELECT count(*) FROM clientesRef"), "0");
    QStringList names;
    QCOMPARE(books->referenceNames(kCustomers, names), errNone);
    // The new connection is told with the changes, since those made while it was down may have
    // been missed; taking them clears the mark.
    QVERIFY(books->takeOthersChanges().reconnected);
    QVERIFY(!books->takeOthersChanges().reconnected);
    // Between two calls: quietly made again.
    database.cutConnections();
    // Unlike the cut inside the transaction, this one costs the caller nothing: connecting again
    // and adding happen within the one call.
    QCOMPARE(books->addReference(kCustomers, "Third"), errNone);
    QCOMPARE(database.value("SELECT ref FROM clientesRef"), "Third");
    // Still listening after the new connection.
    auto other = openStore(database.conninfo());
    QCOMPARE(other->addReference(kCustomers, "Fourth"), errNone);
    OthersChanges changes;
    // Announcements go to a connection, so the new one must have asked for them again, or this
    // wait would run out.
    QTRY_COMPARE(gather(changes, *books).lists, QStringList{"clientes"});
  }

  void aStoppedServerRefusesWritesAndIsFoundAgain() {
    // The test stops the whole server, so it runs on one of its own.
    OwnTestServer server;
    QVERIFY(server.isRunning());
    {
      // In a block of its own, so that this store is closed before the server is stopped.
      ServerBookStore setup;
      QCOMPARE(setup.open(server.conninfo()), errNone);
      QCOMPARE(setup.createTables(), errNone);
      QCOMPARE(setup.addReference(kCustomers, "Alpha"), errNone);
    }
    auto books = openStore(server.conninfo());
    server.stop();
    const WriteResult refused = books->writeRecord(kCustomers, {"Alpha", {}}, {{0, {}, "x"}});
    QCOMPARE(refused.outcome, WriteResult::Outcome::Refused);
    QCOMPARE(refused.error, int(errServerGone));
    QStringList names;
    QCOMPARE(books->referenceNames(kCustomers, names), errServerGone);
    // A failed attempt to connect again is not reported as a change.
    QVERIFY(!books->takeOthersChanges().any());
    server.start();
    // Tried repeatedly, as the server may need a moment before it answers. The names are emptied
    // in the call itself, so each attempt starts with an empty list.
    QTRY_COMPARE(books->referenceNames(kCustomers, names = {}), errNone);
    QCOMPARE(names, QStringList{"Alpha"});
    QVERIFY(books->takeOthersChanges().reconnected);
    // The first write was refused and left the field empty, so the same edit with nothing as the
    // shown text fits now.
    QVERIFY(books->writeRecord(kCustomers, {"Alpha", {}}, {{0, {}, "x"}}).stored());
  }

  void aWrongAddressOrLoginIsToldWithoutThePassword_data() {
    QTest::addColumn<QString>("conninfo");
    // This and the next row are appended to a working connection string, where a later setting
    // replaces an earlier one of the same name.
    QTest::newRow("no such database") << "dbname=wiku_nowhere password=s3cret";
    QTest::newRow("no such login") << "user=wiku_nobody password=s3cret";
    // "%zz" is no valid percent code, so this fails while the address is parsed, before any server
    // is asked.
    QTest::newRow("not a connection string") << "postgresql://wiku:s3cret@%zz/x";
  }
  void aWrongAddressOrLoginIsToldWithoutThePassword() {
    QFETCH(QString, conninfo);
    TestDatabase database(false);
    ServerBookStore books;
    // An address in URI form cannot be joined to a list of settings, so it is used alone.
    const QString full =
        conninfo.startsWith("postgresql:") ? conninfo : database.conninfo() + " " + conninfo;
    QCOMPARE(books.open(full), errServerGone);
    QVERIFY(!books.isOpen());
    // Without this check an empty message would pass the next one while telling the user nothing.
    QVERIFY(!books.lastMessage().isEmpty());
    QVERIFY2(!books.lastMessage().contains("s3cret"), qPrintable(books.lastMessage()));
  }
};

QTEST_MAIN(TestServerBookStore)
#include "test_server_book_store.moc"
