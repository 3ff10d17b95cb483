// The book interface over a real file: what it reads, what a write stores or refuses, and that
// a write of what the file already holds touches nothing.

#include <QLocale>
#include <QTest>

#include "store/book_store.h"
#include "store/errors.h"
#include "store/file_book_store.h"
#include "support/file_lock.h"
#include "support/program_folder.h"

using namespace store;
using testsupport::FileLock;
using testsupport::ProgramFolder;

namespace {

// A file store on the folder's database, open while it lives.
struct OpenBooks {
  explicit OpenBooks(const ProgramFolder& folder) {
    if (defaultWorkspace().OpenDatabase(folder.database(), false, false, connectString({}), db))
      qWarning("the database did not open");
  }
  Database db;
  FileBookStore books{db};
};

const Book kCustomers("clientes");

}  // namespace

class TestBookStore : public QObject {
  Q_OBJECT

 private slots:
  // The outputs' order is the locale's text order.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal)); }

  void namesLeaveOutEmptyOnesAndMatchTheReferenceIgnoringCase() {
    ProgramFolder folder;
    folder.addReference("clientes", "Émile");
    folder.addReference("clientes", "");
    folder.addReference("clientes", "Beta");
    folder.addContact("clientes", "ÉMILE", "Ann");
    folder.addContact("clientes", "Beta", "Bob");
    OpenBooks open(folder);
    QStringList names;
    QCOMPARE(open.books.referenceNames(kCustomers, names), errNone);
    QCOMPARE(names, (QStringList{"Émile", "Beta"}));
    names.clear();
    QCOMPARE(open.books.contactNames(kCustomers, "émile", names), errNone);
    QCOMPARE(names, QStringList{"Ann"});
    names.clear();
    QCOMPARE(open.books.referenceNames(Book("nobook"), names), errTableNotFound);
  }

  void readsARecordWithItsEmptyFields_data() {
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QList<std::optional<QString>>>("values");
    QTest::newRow("reference") << QString() << true
                               << QList<std::optional<QString>>{
                                      "a1",         "",           "a3",
                                      std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt};
    QTest::newRow("contact") << "ANN" << true
                             << QList<std::optional<QString>>{"1", "", std::nullopt, std::nullopt,
                                                              std::nullopt};
    QTest::newRow("contact without a row") << "Nobody" << false << QList<std::optional<QString>>(5);
  }
  void readsARecordWithItsEmptyFields() {
    QFETCH(QString, contact);
    QFETCH(bool, found);
    QFETCH(QList<std::optional<QString>>, values);
    ProgramFolder folder;
    folder.addReference("clientes", "Alpha", {"a1", "", "a3"});
    folder.addContact("clientes", "Alpha", "Ann", {"1", ""});
    OpenBooks open(folder);
    RecordFields record;
    QCOMPARE(open.books.readRecord(kCustomers, {"alpha", contact}, record), errNone);
    QCOMPARE(record.found, found);
    QCOMPARE(record.values, values);
  }

  void writeStoresTheEditsOrIsRefused() {
    ProgramFolder folder;
    folder.addReference("clientes", "Alpha", {"a1", "a2"});
    OpenBooks open(folder);
    const QList<FieldEdit> same{{0, "a1", "a1"}, {1, "a2", "a2"}};
    const QList<FieldEdit> changed{{0, "a1", "new"}, {1, "a2", "a2"}};
    {
      FileLock lock(folder.database());
      QVERIFY(lock.locked);
      // What the row holds already needs no write, so another program's lock is no refusal.
      QVERIFY(open.books.writeRecord(kCustomers, {"ALPHA", {}}, same).stored());
      const WriteResult refused = open.books.writeRecord(kCustomers, {"Alpha", {}}, changed);
      QCOMPARE(refused.outcome, WriteResult::Outcome::Refused);
      QCOMPARE(refused.error, int(errLocked));
    }
    QCOMPARE(folder.value("SELECT ref1 FROM clientesRefData").toString(), "a1");
    QVERIFY(open.books.writeRecord(kCustomers, {"Alpha", {}}, changed).stored());
    QCOMPARE(folder.value("SELECT ref1 FROM clientesRefData").toString(), "new");
    // A record without a row is not written, and that is no failure.
    QVERIFY(open.books.writeRecord(kCustomers, {"Alpha", "Nobody"}, {{0, {}, "x"}}).stored());
    QCOMPARE(folder.value("SELECT count(*) FROM clientesRefComData").toInt(), 0);
  }

  void fieldsWithoutColumnOfATableAnotherToolMade() {
    ProgramFolder folder;
    folder.exec("DROP TABLE clientesRefData");
    folder.exec(
        "CREATE TABLE clientesRefData (ref TEXT, ref1 TEXT, ref3 TEXT, ref4 TEXT, "
        "ref5 TEXT, ref6 TEXT, ref7 TEXT, ref8 TEXT)");
    folder.exec("DROP TABLE clientesRefComData");
    OpenBooks open(folder);
    QCOMPARE(open.books.fieldsWithoutColumn(kCustomers, RecordKind::Reference), (QList<int>{1, 8}));
    QCOMPARE(open.books.fieldsWithoutColumn(kCustomers, RecordKind::Contact), QList<int>());
  }

  void notesAreCreatedAtTheFirstReadingAndWritten() {
    ProgramFolder folder;
    folder.addReference("clientes", "Alpha");
    OpenBooks open(folder);
    QCOMPARE(open.books.prepare(), QString());  // a fresh file gets its notes tables here
    Notes notes;
    QCOMPARE(open.books.readNotes(kCustomers, "Alpha", notes), errNone);
    QVERIFY(notes.created);
    QCOMPARE(notes.text, QString());
    QCOMPARE(open.books.readNotes(kCustomers, "ALPHA", notes), errNone);
    QVERIFY(!notes.created);
    QCOMPARE(notes.text, " ");
    QVERIFY(open.books.writeNotes(kCustomers, "alpha", " ", "line 1\r\nline 2").stored());
    QCOMPARE(folder.value("SELECT ref15 FROM clientesRefMemo").toString(), "line 1\r\nline 2");
    // Notes that are gone are not silently created again.
    QCOMPARE(open.books.writeNotes(kCustomers, "Beta", {}, "text").error, int(errNoCurrentRecord));
  }

  void settingsTravelAsStored() {
    ProgramFolder folder("pt");
    OpenBooks open(folder);
    PersonalSettings written;
    written.left = "-300";
    written.top = "32767";
    written.activeBook = "fornecedores";
    QCOMPARE(open.books.writeSettings(written), errNone);
    PersonalSettings read;
    QCOMPARE(open.books.readSettings(read), errNone);
    QCOMPARE(read.language, std::optional<QString>("pt"));
    QCOMPARE(read.left, written.left);
    QCOMPARE(read.top, written.top);
    QCOMPARE(read.activeBook, written.activeBook);
    QCOMPARE(folder.value("SELECT typeof(wiKuLeft) FROM abcSystem").toString(), "integer");
    // Settings already stored are not written again: another program's lock is no refusal.
    FileLock lock(folder.database());
    QVERIFY(lock.locked);
    QCOMPARE(open.books.writeSettings(written), errNone);
    written.activeBook = "clientes";
    QCOMPARE(open.books.writeSettings(written), int(errLocked));
  }

  void outputRowsInTheLocaleOrder() {
    ProgramFolder folder;
    for (const QString name : {"b", "Á", "a"}) folder.addReference("clientes", name, {"street"});
    folder.addContact("clientes", "a", "Ana", {"", "", "", "zed@x"});
    folder.addContact("clientes", "b", "Bia", {"", "", "", "Ábaco@x"});
    folder.addContact("clientes", "Á", "Rui");
    OpenBooks open(folder);
    QStringList addresses;
    QCOMPARE(open.books.mailingAddresses(kCustomers, addresses), errNone);
    QCOMPARE(addresses, (QStringList{"", "Ábaco@x", "zed@x"}));
    QList<PostalAddress> postal;
    QCOMPARE(open.books.postalAddresses(postal), errNone);
    QStringList names;
    for (const PostalAddress& address : postal) names << address.name + "|" + address.street;
    QCOMPARE(names, (QStringList{"a|street", "Á|street", "b|street"}));
  }
};

QTEST_MAIN(TestBookStore)
#include "test_book_store.moc"
