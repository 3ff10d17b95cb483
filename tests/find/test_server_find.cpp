// The find index of books on a server, below the window: several programs on one database
// (one writes, another finds the new words; rows another program is bringing in are left to
// it), a database made before the index existed, and logins with fewer rights.
#include <QElapsedTimer>
#include <QTest>

#include "store/errors.h"
#include "store/finder.h"
#include "store/server_book_store.h"
#include "support/test_server.h"

using namespace store;
using testsupport::TestDatabase;

namespace {

const Book kCustomers(QStringLiteral("clientes"));

// BOOKS opened on DATABASE, with its index made and every company brought in; null when any
// of that failed.
std::unique_ptr<Finder> indexedFinder(const TestDatabase& database, ServerBookStore& books) {
  if (books.open(database.conninfo()) != errNone) return nullptr;
  std::unique_ptr<Finder> finder = books.makeFinder();
  if (finder->prepare() != errNone || finder->catchUp(-1) != errNone) return nullptr;
  return finder;
}

// Drops the index's parts, as a database made before the index existed is.
void dropIndex(const TestDatabase& database) {
  database.exec("DROP TABLE wikuFind, wikuFindPending");
  database.exec("DROP FUNCTION wikuFind_queue() CASCADE");
}

}  // namespace

class TestServerFind : public QObject {
  Q_OBJECT

 private slots:
  void init() { WIKU_REQUIRE_TEST_SERVER(); }

  // Another program's add and write are found by its new words, and no longer by the old.
  void anotherProgramsChangeIsFound() {
    TestDatabase database;
    database.addReference("clientes", "Ótica Central", {"Rua Augusta"});
    ServerBookStore writer, searcher;
    QCOMPARE(writer.open(database.conninfo()), errNone);
    QCOMPARE(searcher.open(database.conninfo()), errNone);
    const std::unique_ptr<Finder> finder = searcher.makeFinder();
    QCOMPARE(finder->prepare(), errNone);
    QCOMPARE(names(*finder, "augusta"), QStringList{"Ótica Central"});

    QCOMPARE(writer.addReference(kCustomers, "Nova Lda"), errNone);
    const FieldEdit street{0, QString("Rua Augusta"), QString("Setúbal")};
    QVERIFY(writer.writeRecord(kCustomers, {"Ótica Central", {}}, {street}).stored());
    QCOMPARE(names(*finder, "nova"), QStringList{"Nova Lda"});
    QCOMPARE(names(*finder, "setubal"), QStringList{"Ótica Central"});
    QCOMPARE(names(*finder, "augusta"), QStringList{});
  }

  // The statements a search keeps prepared on its connection are prepared again on the one
  // made after it was lost: the same results and places, the index neither made anew nor
  // queued again.
  void aLostConnectionFindsTheSame() {
    TestDatabase database;
    database.addReference("clientes", "Ótica Central", {"Rua Augusta"});
    ServerBookStore books;
    const std::unique_ptr<Finder> finder = indexedFinder(database, books);
    QVERIFY(finder);
    const QString indexed = database.value("SELECT id FROM wikuFind");
    for (int round = 0; round < 2; ++round) {
      QList<FoundCompany> found;
      QCOMPARE(finder->search("augusta", "clientes", 10, found), errNone);
      QCOMPARE(found.size(), 1);
      QCOMPARE(finder->place(found.first(), "augusta").value, QStringLiteral("Rua Augusta"));
      database.cutConnections();
    }
    QCOMPARE(database.value("SELECT id FROM wikuFind"), indexed);
    QCOMPARE(database.value("SELECT count(*) FROM wikuFindPending"), QStringLiteral("0"));
  }

  // Queued companies that another program has taken are neither waited for nor taken twice.
  void rowsAnotherProgramTakesAreLeftToIt() {
    TestDatabase database;
    database.addReference("clientes", "Ótica Central");
    ServerBookStore books;
    QCOMPARE(books.open(database.conninfo()), errNone);
    const std::unique_ptr<Finder> finder = books.makeFinder();
    QCOMPARE(finder->prepare(), errNone);
    database.exec("BEGIN");
    database.exec("SELECT id FROM wikuFindPending FOR UPDATE");
    bool more = false;
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(finder->catchUp(-1, &more), errNone);
    QVERIFY(waited.elapsed() < 5000);
    QVERIFY(more);
    QCOMPARE(database.value("SELECT count(*) FROM wikuFind"), QStringLiteral("0"));
    database.exec("COMMIT");
    QCOMPARE(finder->catchUp(-1, &more), errNone);
    QVERIFY(!more);
    QCOMPARE(database.value("SELECT count(*) FROM wikuFind"), QStringLiteral("1"));
  }

  // A word alone is found a tier of equal scores at a time: the tiers in the order of their
  // scores, equal scores in the index's order, the other book's after all of the active one's.
  void aWordAloneKeepsTheOrderOfScores_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a number") << "123"
                              << QStringList{"Loja 123",    "Loja 12345",
                                             "Casa Azul",   "Casa Rosa",
                                             "Casa Cinza",  "Casa Verde",
                                             "Casa Branca", "Fornecedor 123 [fornecedores]"};
    QTest::newRow("a word: whole before start, whatever the index's order")
        << "rua" << QStringList{"Casa Azul", "Casa Verde", "Casa Cinza", "Casa Branca"};
    QTest::newRow("inside a number only") << "912" << QStringList{"Casa Branca"};
  }
  void aWordAloneKeepsTheOrderOfScores() {
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    TestDatabase database;
    database.addReference("fornecedores", "Fornecedor 123");
    database.addReference("clientes", "Casa Cinza", {"Ruas 1234567"});  // a start elsewhere
    database.addReference("clientes", "Casa Branca", {"Ruas 99123"});   // inside a number
    database.addReference("clientes", "Loja 12345");                    // a start of the name
    database.addReference("clientes", "Casa Azul", {"Rua 123"});        // a whole word elsewhere
    database.addReference("clientes", "Casa Verde", {"Rua 1234"});      // a start elsewhere
    database.addReference("clientes", "Loja 123");                      // a whole word of the name
    database.addReference("clientes", "Casa Rosa", {"", "123"});        // a whole word elsewhere
    ServerBookStore books;
    const std::unique_ptr<Finder> finder = indexedFinder(database, books);
    QVERIFY(finder);
    QList<FoundCompany> found;
    QCOMPARE(finder->search(typed, "clientes", 100, found), errNone);
    QStringList names;
    for (const FoundCompany& company : found)
      names << company.name + (company.book == "clientes" ? "" : " [" + company.book + "]");
    QCOMPARE(names, expected);
    // A first page stops at its limit with the best of them.
    QCOMPARE(finder->search(typed, "clientes", 2, found), errNone);
    QCOMPARE(found.size(), qMin(2, int(expected.size())));
    QCOMPARE(found.first().name, expected.first().section(" [", 0, 0));
  }

  // A company changed several times is brought in once, with all its queued rows, however
  // few rows a step takes; the rows of other companies stay queued.
  void aCompanysQueuedRowsAreTakenTogether() {
    TestDatabase database;
    database.addReference("clientes", "Ótica Central", {"Rua Augusta"});
    database.addReference("clientes", "Nova Lda");
    ServerBookStore books;
    const std::unique_ptr<Finder> finder = indexedFinder(database, books);
    QVERIFY(finder);
    database.exec("UPDATE clientesRefData SET ref2 = 'Faro' WHERE ref = 'Ótica Central'");
    database.exec("UPDATE clientesRefData SET ref2 = 'Porto' WHERE ref = 'Nova Lda'");
    database.exec("UPDATE clientesRef SET ref = ref WHERE ref = 'Ótica Central'");
    bool more = false;
    QCOMPARE(finder->catchUp(1, &more), errNone);
    QVERIFY(more);
    QCOMPARE(database.value(
                 "SELECT count(*) FROM wikuFindPending p "
                 "WHERE p.refkey = (SELECT refkey FROM clientesRef WHERE ref = 'Ótica Central')"),
             QStringLiteral("0"));
    QCOMPARE(database.value("SELECT count(*) FROM wikuFindPending"), QStringLiteral("1"));
    QCOMPARE(names(*finder, "faro"), QStringList{"Ótica Central"});
    QCOMPARE(names(*finder, "porto"), QStringList{"Nova Lda"});
  }

  // An index an earlier form of the program made, the inner parts of numbers among the words:
  // made anew at the next start, so that digits inside a number are found again.
  void indexOfAnEarlierFormIsMadeAnew() {
    TestDatabase database;
    database.addReference("clientes", "Ótica Central",
                          {"Rua Augusta", "", "", "", "", "", "", "501234567"});
    ServerBookStore books;
    QCOMPARE(books.open(database.conninfo()), errNone);
    QCOMPARE(books.makeFinder()->prepare(), errNone);
    database.exec("DROP INDEX wikuFindPending_key");
    database.exec("ALTER TABLE wikuFind DROP COLUMN parts");
    const std::unique_ptr<Finder> finder = books.makeFinder();
    QCOMPARE(finder->prepare(), errNone);
    QCOMPARE(names(*finder, "12345"), QStringList{"Ótica Central"});
    QCOMPARE(names(*finder, "augusta 50123"), QStringList{"Ótica Central"});
  }

  // An index made before the search's function of the server gets the function alone: its
  // rows stay and nothing is queued anew.
  void indexWithoutItsFunctionGetsIt() {
    TestDatabase database;
    database.addReference("clientes", "Ótica Central", {"Rua Augusta"});
    ServerBookStore books;
    const std::unique_ptr<Finder> finder = indexedFinder(database, books);
    QVERIFY(finder);
    database.exec("DROP FUNCTION wikuFind_first(text[], text[], bigint)");
    QCOMPARE(finder->prepare(), errNone);
    QCOMPARE(database.value("SELECT count(*) FROM wikuFindPending"), QStringLiteral("0"));
    QCOMPARE(names(*finder, "augusta"), QStringList{"Ótica Central"});
  }

  // A database made before the index: the first login that may makes it, every company
  // queued and its rights given to the logins that have the books'.
  void olderDatabaseGetsTheIndex() {
    TestDatabase database;
    dropIndex(database);
    database.addReference("clientes", "Ótica Central", {"Rua Augusta"});
    database.makeRole("reader", true);
    ServerBookStore reader, owner;
    QCOMPARE(reader.open(database.conninfoAs("reader")), errNone);
    QCOMPARE(reader.makeFinder()->prepare(), errNotPermitted);

    QCOMPARE(owner.open(database.conninfo()), errNone);
    const std::unique_ptr<Finder> made = owner.makeFinder();
    QCOMPARE(made->prepare(), errNone);
    QCOMPARE(names(*made, "augusta"), QStringList{"Ótica Central"});
    const std::unique_ptr<Finder> read = reader.makeFinder();
    QCOMPARE(read->prepare(), errNone);
    QCOMPARE(names(*read, "augusta"), QStringList{"Ótica Central"});
  }

  // A login that may only read searches what the others bring in and leaves the queue alone;
  // one that may change the books but has no rights on the index still writes the books.
  void loginsWithFewerRights() {
    TestDatabase database;
    database.addReference("clientes", "Ótica Central");
    database.makeRole("reader", true);
    database.makeRole("clerk", false);
    database.exec(QStringLiteral("REVOKE ALL ON wikuFind, wikuFindPending FROM %1_clerk")
                      .arg(database.name()));
    ServerBookStore reader, clerk, owner;
    QCOMPARE(reader.open(database.conninfoAs("reader")), errNone);
    QCOMPARE(clerk.open(database.conninfoAs("clerk")), errNone);
    QCOMPARE(owner.open(database.conninfo()), errNone);
    const std::unique_ptr<Finder> read = reader.makeFinder();
    QCOMPARE(read->prepare(), errNone);

    QCOMPARE(clerk.addReference(kCustomers, "Nova Lda"), errNone);
    QCOMPARE(read->catchUp(-1), errNotPermitted);
    QCOMPARE(names(*read, "nova"), QStringList{});
    QCOMPARE(owner.makeFinder()->catchUp(-1), errNone);
    QCOMPARE(names(*read, "nova"), QStringList{"Nova Lda"});
  }

  // A large queue done with, in steps each of a finder of its own as the upkeep takes it, even
  // by a step that took exactly its last rows, leaves the index's statistics refreshed and its
  // pending index rows merged, so that searches are planned for the rows there are. The
  // vacuum runs on a connection of its own after the step has returned, to its end even when
  // the books are closed at once.
  void aLargeQueueDoneWithRefreshesTheStatistics_data() {
    QTest::addColumn<bool>("closedAtOnce");
    QTest::newRow("books kept open") << false;
    QTest::newRow("books closed at once") << true;
  }
  void aLargeQueueDoneWithRefreshesTheStatistics() {
    QFETCH(bool, closedAtOnce);
    TestDatabase database;
    database.exec(
        "INSERT INTO clientesRef (ref, refkey) "
        "SELECT 'Loja ' || i, 'LOJA ' || i FROM generate_series(1, 1000) i");
    ServerBookStore books;
    QCOMPARE(books.open(database.conninfo()), errNone);
    QCOMPARE(books.makeFinder()->prepare(), errNone);
    for (bool more = true; more;) QCOMPARE(books.makeFinder()->catchUp(300, &more), errNone);
    if (closedAtOnce) books.close();
    QCOMPARE(database.value("SELECT count(*) FROM wikuFind"), QStringLiteral("1000"));
    QTRY_COMPARE_WITH_TIMEOUT(
        database.value("SELECT last_vacuum IS NOT NULL AND last_analyze IS NOT NULL "
                       "FROM pg_stat_user_tables WHERE relname = 'wikufind'"),
        QStringLiteral("t"), 20000);
  }

 private:
  // The names FINDER finds for TEXT after bringing the queue in, customers first.
  static QStringList names(Finder& finder, const QString& text) {
    finder.catchUp(-1);
    QList<FoundCompany> found;
    if (finder.search(text, "clientes", 100, found) != errNone) return {"(failed)"};
    QStringList names;
    for (const FoundCompany& company : found) names << company.name;
    return names;
  }
};

QTEST_MAIN(TestServerFind)
#include "test_server_find.moc"
