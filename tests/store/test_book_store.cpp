// The book interface on both engines, the file and the server: what it reads, what a write
// stores or refuses, the one name rule, and (on the file) that a write of what the file
// already holds touches nothing.

#include <QLocale>
#include <QTest>

#include "store/book_store.h"
#include "store/errors.h"
#include "store/file_book_store.h"
#include "support/engine_books.h"
#include "support/file_lock.h"
#include "support/program_folder.h"

using namespace store;
using testsupport::EngineBooks;
using testsupport::FileLock;
using testsupport::ProgramFolder;

namespace {

// A file store on the folder's database, open while it lives.
struct OpenBooks {
  // A constructor has no result to return, so a failed opening, any code other than zero, is only
  // told as a warning in the test's output.
  explicit OpenBooks(const ProgramFolder& folder) {
    if (defaultWorkspace().OpenDatabase(folder.database(), false, false, connectString({}), db))
      qWarning("the database did not open");
  }
  // Must stay above books: members are built in the order they are declared and destroyed in
  // reverse, so the store gets a finished Database and is gone before it closes.
  Database db;
  FileBookStore books{db};
};

const Book kCustomers("clientes");

// The engine of the current global data row. The value "server" makes the tests about the file's
// own behaviour skip themselves.
QString engine() {
  return testsupport::currentEngine();
}

}  // namespace

class TestBookStore : public QObject {
  Q_OBJECT

 private slots:
  // The outputs' order is the locale's text order.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal)); }
  // Rows added here are global data in Qt Test: each test function runs once per engine row, and
  // one with its own data table runs for every pairing of the two.
  void initTestCase_data() { testsupport::addEngineRows(); }
  // Qt Test calls init before each test function and each data row, so the engine is checked again
  // for every run.
  void init() { WIKU_REQUIRE_ENGINE(); }

  void namesLeaveOutEmptyOnesAndMatchTheReferenceIgnoringCase() {
    EngineBooks open(engine());
    open.addReference("clientes", "Émile");
    // Put in by the fixture as a list row with an empty name; referenceNames must pass over it.
    open.addReference("clientes", "");
    open.addReference("clientes", "Beta");
    // Three spellings meet here: the company is listed as "Émile", its contact is filed under
    // "ÉMILE" and the question is asked with "émile".
    open.addContact("clientes", "ÉMILE", "Ann");
    open.addContact("clientes", "Beta", "Bob");
    QStringList names;
    QCOMPARE(open.books().referenceNames(kCustomers, names), errNone);
    QCOMPARE(names, (QStringList{"Émile", "Beta"}));
    // Emptied between calls so that the comparisons hold whether a call appends to the list or
    // replaces it.
    names.clear();
    QCOMPARE(open.books().contactNames(kCustomers, "émile", names), errNone);
    QCOMPARE(names, QStringList{"Ann"});
    names.clear();
    // The prefix is part of the table names, so an unknown book shows up as a missing table and
    // not as an empty list.
    QCOMPARE(open.books().referenceNames(Book("nobook"), names), errTableNotFound);
  }

  // Both engines hold the same names equal: the store's upper case for all of Unicode.
  void oneNameRuleOnBothEngines_data() {
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("same");
    QTest::newRow("accented capitals") << "Émile"
                                       << "ÉMILE" << true;
    // Upper case can change the length: "Straße" has six letters and becomes "STRASSE" with seven.
    // A comparison letter by letter would miss this pair.
    QTest::newRow("sharp s") << "STRASSE"
                             << "Straße" << true;
    // The accent survives upper case: "Σοφία" becomes "ΣΟΦΊΑ", with the accented iota, and so
    // equals the second name.
    QTest::newRow("Greek") << "Σοφία"
                           << "ΣΟΦΊΑ" << true;
    QTest::newRow("full width") << "ａｂｃ"
                                << "ＡＢＣ" << true;
    // Only case is levelled, not accents: "EMILE" and "ÉMILE" stay two names.
    QTest::newRow("accent differs") << "Emile"
                                    << "Émile" << false;
    // Blanks count as part of a name: "ACME " with its blank is not "ACME".
    QTest::newRow("trailing blank") << "Acme "
                                    << "ACME" << false;
  }
  // Adds one name as both company and contact, then asks for it in the other spelling through
  // reading, listing, deleting and adding, so that no command can follow a rule of its own.
  void oneNameRuleOnBothEngines() {
    QFETCH(QString, added);
    QFETCH(QString, asked);
    QFETCH(bool, same);
    EngineBooks open(engine());
    QCOMPARE(open.books().addReference(kCustomers, added), errNone);
    QCOMPARE(open.books().addContact(kCustomers, added, added), errNone);
    RecordFields record;
    // Without a contact the key means the company's own record, so here the company's name alone
    // is matched. An unmatched name is no error: the call answers errNone and leaves found false.
    QCOMPARE(open.books().readRecord(kCustomers, {asked, {}}, record), errNone);
    QCOMPARE(record.found, same);
    // The company is spelled exactly as it was added, so this time only the contact's name
    // decides.
    QCOMPARE(open.books().readRecord(kCustomers, {added, asked}, record), errNone);
    QCOMPARE(record.found, same);
    QStringList contacts;
    QCOMPARE(open.books().contactNames(kCustomers, asked, contacts), errNone);
    QCOMPARE(contacts.size(), same ? 1 : 0);
    // A match removes the contact's list row only. The company stays listed, which the taken name
    // checked below depends on.
    QCOMPARE(open.books().deleteContact(kCustomers, added, asked),
             same ? errNone : errNoCurrentRecord);
    // The server itself refuses a name that is taken; the file leaves that to the window.
    if (open.isServer())
      QCOMPARE(open.books().addReference(kCustomers, asked), same ? errKeyExists : errNone);
  }

  // Names travel as values, never as statement text, whatever they hold and however long.
  void namesWithQuotesAndOfTenThousandCharacters_data() {
    QTest::addColumn<QString>("name");
    // The text holds an apostrophe, double quotes, a statement end and a comment mark. Pasted into
    // a statement it would end the literal early.
    QTest::newRow("quotes") << R"(O'Brien "Ltd"; DROP TABLE clientesRef; --)";
    QTest::newRow("10,000 ASCII") << QString(10000, 'x');
    // U+00FC takes two bytes in UTF-8, so 10,000 characters become 20,000 bytes and a limit
    // counted in bytes is reached sooner than with the ASCII row.
    QTest::newRow("10,000 two-byte") << QString(10000, QChar(0xFC));
  }
  void namesWithQuotesAndOfTenThousandCharacters() {
    QFETCH(QString, name);
    EngineBooks open(engine());
    QCOMPARE(open.books().addReference(kCustomers, name), errNone);
    QCOMPARE(open.books().addContact(kCustomers, name, name), errNone);
    // The key is given in upper case, so the name rule has to hold at this length too. The name is
    // also stored as the value of field 0, which tries a long value in a data column.
    QVERIFY(open.books().writeRecord(kCustomers, {name.toUpper(), {}}, {{0, {}, name}}).stored());
    QVERIFY(open.books().writeRecord(kCustomers, {name, name}, {{1, {}, "555"}}).stored());
    QStringList names;
    QCOMPARE(open.books().referenceNames(kCustomers, names), errNone);
    QCOMPARE(names, QStringList{name});
    RecordFields record;
    QCOMPARE(open.books().readRecord(kCustomers, {name, {}}, record), errNone);
    QCOMPARE(record.values.value(0), std::optional<QString>(name));
    QCOMPARE(open.books().readRecord(kCustomers, {name, name}, record), errNone);
    QCOMPARE(record.values.value(1), std::optional<QString>("555"));
    // The contact's list row is still there, but a company's delete does not depend on it, and the
    // list of names below ends up empty.
    QCOMPARE(open.books().deleteReference(kCustomers, name), errNone);
    names.clear();
    QCOMPARE(open.books().referenceNames(kCustomers, names), errNone);
    QVERIFY(names.isEmpty());
  }

  void readsARecordWithItsEmptyFields_data() {
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QList<std::optional<QString>>>("values");
    // A null contact asks for the company's record with its nine fields. Empty text that was
    // stored comes back as "", a field never filled as nullopt; the two must not be mixed up.
    QTest::newRow("reference") << QString() << true
                               << QList<std::optional<QString>>{
                                      "a1",         "",           "a3",
                                      std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt};
    // Contact records have five fields, ref10 to ref14. The fixture fills two of them, the second
    // with empty text.
    QTest::newRow("contact") << "ANN" << true
                             << QList<std::optional<QString>>{"1", "", std::nullopt, std::nullopt,
                                                              std::nullopt};
    // A record that is not there still gives its full set of five empty values, so a caller can
    // index the list without looking at found first.
    QTest::newRow("contact without a row") << "Nobody" << false << QList<std::optional<QString>>(5);
  }
  void readsARecordWithItsEmptyFields() {
    QFETCH(QString, contact);
    QFETCH(bool, found);
    QFETCH(QList<std::optional<QString>>, values);
    EngineBooks open(engine());
    open.addReference("clientes", "Alpha", {"a1", "", "a3"});
    open.addContact("clientes", "Alpha", "Ann", {"1", ""});
    RecordFields record;
    QCOMPARE(open.books().readRecord(kCustomers, {"alpha", contact}, record), errNone);
    QCOMPARE(record.found, found);
    QCOMPARE(record.values, values);
  }

  void writeStoresTheEdits() {
    EngineBooks open(engine());
    open.addReference("clientes", "Alpha", {"a1", "a2"});
    // An edit holds the field's number, the text that was shown and the new text. This one turns
    // ref1 from "a1" into "new"; ref2 is not among the edits and keeps "a2".
    QVERIFY(open.books().writeRecord(kCustomers, {"ALPHA", {}}, {{0, "a1", "new"}}).stored());
    QCOMPARE(open.value("SELECT ref1 FROM clientesRefData"), "new");
    QCOMPARE(open.value("SELECT ref2 FROM clientesRefData"), "a2");
    // A contact that is not listed: the file has no row to write and stores nothing; on the
    // server, where another person may have deleted it, it is told as gone.
    const WriteResult unlisted =
        open.books().writeRecord(kCustomers, {"Alpha", "Nobody"}, {{0, {}, "x"}});
    QCOMPARE(unlisted.outcome,
             open.isServer() ? WriteResult::Outcome::Gone : WriteResult::Outcome::Stored);
    // Whatever the outcome was called, neither engine has made a data row for the unlisted
    // contact.
    QCOMPARE(open.value("SELECT count(*) FROM clientesRefComData"), "0");
  }

  void fileWriteOfWhatItHoldsTouchesNothing() {
    if (engine() == QLatin1String("server")) QSKIP("the file's own locking");
    ProgramFolder folder;
    folder.addReference("clientes", "Alpha", {"a1", "a2"});
    OpenBooks open(folder);
    const QList<FieldEdit> same{{0, "a1", "a1"}, {1, "a2", "a2"}};
    // One field that differs is enough to need a write: field 1 is unchanged, but field 0 goes
    // from "a1" to "new".
    const QList<FieldEdit> changed{{0, "a1", "new"}, {1, "a2", "a2"}};
    // Taken once the store is open and held to the end of the test, so both writes below meet it.
    FileLock lock(folder.database());
    QVERIFY(lock.locked);
    // What the row holds already needs no write, so another program's lock is no refusal.
    QVERIFY(open.books.writeRecord(kCustomers, {"ALPHA", {}}, same).stored());
    const WriteResult refused = open.books.writeRecord(kCustomers, {"Alpha", {}}, changed);
    QCOMPARE(refused.outcome, WriteResult::Outcome::Refused);
    QCOMPARE(refused.error, int(errLocked));
    // Read while the lock is still held: it keeps out writers, not readers, and the refused edit
    // has left "a1" in place.
    QCOMPARE(folder.value("SELECT ref1 FROM clientesRefData").toString(), "a1");
  }

  void fieldsWithoutColumnOfATableAnotherToolMade() {
    if (engine() == QLatin1String("server"))
      QSKIP("a server database without a column is refused at the start");
    ProgramFolder folder;
    folder.exec("DROP TABLE clientesRefData");
    // The new table lacks ref2 and ref9. Counted from 0 these are fields 1 and 8, the numbers
    // expected below.
    folder.exec(
        "CREATE TABLE clientesRefData (ref TEXT, ref1 TEXT, ref3 TEXT, ref4 TEXT, "
        "ref5 TEXT, ref6 TEXT, ref7 TEXT, ref8 TEXT)");
    // Here the whole table is missing. The answer is then an empty list, not all five contact
    // fields.
    folder.exec("DROP TABLE clientesRefComData");
    OpenBooks open(folder);
    QCOMPARE(open.books.fieldsWithoutColumn(kCustomers, RecordKind::Reference), (QList<int>{1, 8}));
    QCOMPARE(open.books.fieldsWithoutColumn(kCustomers, RecordKind::Contact), QList<int>());
  }

  // Follows one company through being added, deleted, added again, deleted, brought back and
  // purged. The order matters, since each step works on the rows the one before has left.
  void addsAndDeletesKeepTheData() {
    EngineBooks open(engine());
    QCOMPARE(open.books().addReference(kCustomers, "Alpha"), errNone);
    QCOMPARE(open.books().addContact(kCustomers, "Alpha", "Ann"), errNone);
    QVERIFY(open.books().writeRecord(kCustomers, {"Alpha", {}}, {{0, {}, "kept"}}).stored());
    QCOMPARE(open.books().deleteContact(kCustomers, "ALPHA", "ann"), errNone);
    QCOMPARE(open.books().deleteContact(kCustomers, "Alpha", "Ann"), errNoCurrentRecord);
    QCOMPARE(open.books().deleteReference(kCustomers, "alpha"), errNone);
    QCOMPARE(open.books().deleteReference(kCustomers, "Alpha"), errNoCurrentRecord);
    Leftovers found;
    QCOMPARE(open.books().findLeftovers(kCustomers, found), errNone);
    QCOMPARE(found.companies.size(), 1);
    // The list row is gone, so this value can only come from the data row that the delete left
    // behind.
    QCOMPARE(found.companies[0].fields.value(0), "kept");
    QCOMPARE(found.companies[0].contacts.size(), 0);  // its contact's entry went first
    // Adding the name again brings its data back.
    QCOMPARE(open.books().addReference(kCustomers, "ALPHA"), errNone);
    RecordFields record;
    QCOMPARE(open.books().readRecord(kCustomers, {"Alpha", {}}, record), errNone);
    // Adding the name took up the kept row instead of starting an empty one, although it was now
    // spelled "ALPHA".
    QCOMPARE(record.values.value(0), std::optional<QString>("kept"));
    QCOMPARE(open.books().deleteReference(kCustomers, "alpha"), errNone);
    // Searched again because the earlier result describes the state before Alpha was added and
    // deleted a second time, and undeleteCompany works from what it is handed.
    QCOMPARE(open.books().findLeftovers(kCustomers, found), errNone);
    QString restored;
    QCOMPARE(open.books().undeleteCompany(kCustomers, found, "alpha", restored), errNone);
    // Asked for as "alpha" and last listed as "ALPHA", the company comes back in the spelling it
    // was first added with.
    QCOMPARE(restored, "Alpha");
    QCOMPARE(open.books().findLeftovers(kCustomers, found), errNone);
    // Alpha is listed again, so Ann's data is now a leftover contact of a listed company and is
    // found in contacts, not under companies.
    QCOMPARE(found.contacts.size(), 1);
    QCOMPARE(open.books().purgeLeftovers(kCustomers, found), errNone);
    QCOMPARE(open.value("SELECT count(*) FROM clientesRefComData"), "0");
    // The purge took Ann's row, while the listed company's data is untouched.
    QCOMPARE(open.value("SELECT ref1 FROM clientesRefData"), "kept");
  }

  // A name added again between finding the leftovers and purging them is listed with its
  // kept rows: the purge must leave them.
  void purgeKeepsWhatWasAddedAgain() {
    EngineBooks open(engine());
    open.addReference("clientes", "Alpha", {"kept"});
    open.addContact("clientes", "Alpha", "Ann", {"a"});
    open.addReference("clientes", "Beta", {"gone"});
    QCOMPARE(open.books().deleteReference(kCustomers, "Alpha"), errNone);
    QCOMPARE(open.books().deleteReference(kCustomers, "Beta"), errNone);
    Leftovers found;
    QCOMPARE(open.books().findLeftovers(kCustomers, found), errNone);
    QCOMPARE(found.companies.size(), 2);
    QCOMPARE(open.books().addReference(kCustomers, "ALPHA"), errNone);
    // The list handed over still names both companies. Alpha is passed over without an error,
    // because it has a list row again by now, and Beta's data is removed.
    QCOMPARE(open.books().purgeLeftovers(kCustomers, found), errNone);
    RecordFields record;
    QCOMPARE(open.books().readRecord(kCustomers, {"Alpha", {}}, record), errNone);
    QCOMPARE(record.values.value(0), std::optional<QString>("kept"));
    QCOMPARE(open.value("SELECT count(*) FROM clientesRefData WHERE ref = 'Beta'"), "0");
  }

  void wholeBooksInTheListsOrder() {
    EngineBooks open(engine());
    // Added before "alpha" and expected before it: whole books come in the order of the list, not
    // of the alphabet.
    open.addReference("clientes", "Zed", {"z1"});
    open.addReference("clientes", "alpha");
    open.addContact("clientes", "alpha", "Bo", {"b"});
    // Filed under "ZED", the next contact under "Zed"; both must end up under the one company.
    open.addContact("clientes", "ZED", "Al", {"a"});
    open.addContact("clientes", "Zed", "Cy");
    QList<CompanyRecord> companies;
    QCOMPARE(open.books().listedCompanies(kCustomers, companies), errNone);
    QCOMPARE(companies.size(), 2);
    QCOMPARE(companies[0].name, "Zed");
    QCOMPARE(companies[0].fields.value(0), "z1");
    QCOMPARE(companies[0].contacts.size(), 2);
    QCOMPARE(companies[0].contacts[0].name, "Al");
    QCOMPARE(companies[0].contacts[0].fields.value(0), "a");
    QCOMPARE(companies[0].contacts[1].name, "Cy");
    QCOMPARE(companies[1].name, "alpha");
    QCOMPARE(companies[1].contacts.value(0).name, "Bo");
    int visited = 0;
    // The callback returns false to stop. On the first company visited becomes 1, and 1 < 1 is
    // false, so the second company is never visited. Stopping early is still errNone.
    QCOMPARE(open.books().forEachListedCompany(kCustomers,
                                               [&](const CompanyTexts&) { return ++visited < 1; }),
             errNone);
    QCOMPARE(visited, 1);
  }

  void notesAreCreatedAtTheFirstReadingAndWritten() {
    EngineBooks open(engine());
    open.addReference("clientes", "Alpha");
    // An empty text from prepare() means that the books can be used; otherwise it holds the
    // reason.
    QCOMPARE(open.books().prepare(), QString());  // a fresh file gets its notes tables here
    Notes notes;
    QCOMPARE(open.books().readNotes(kCustomers, "Alpha", notes), errNone);
    QVERIFY(notes.created);
    QCOMPARE(notes.text, QString());
    // Takes the text as it was read and then the new text. The CR and LF between the lines must be
    // stored as they are.
    QVERIFY(open.books().writeNotes(kCustomers, "alpha", notes.text, "line 1\r\nline 2").stored());
    QCOMPARE(open.value("SELECT ref15 FROM clientesRefMemo"), "line 1\r\nline 2");
    QCOMPARE(open.books().readNotes(kCustomers, "ALPHA", notes), errNone);
    // The row made by the first reading is found this time, so created is false again.
    QVERIFY(!notes.created);
    QCOMPARE(notes.text, "line 1\r\nline 2");
    // Notes that are gone are not silently created again.
    QCOMPARE(open.books().writeNotes(kCustomers, "Beta", {}, "text").error,
             int(errNoCurrentRecord));
  }

  void settingsTravelAsStored() {
    // The language is already "pt" before anything is written. The settings written below leave it
    // unset, and reading "pt" back shows that an unset member does not clear what is stored.
    EngineBooks open(engine(), "pt");
    PersonalSettings written;
    // Positions travel as text. A negative one and one at the top of the 16-bit range must come
    // back exactly as written.
    written.left = "-300";
    written.top = "32767";
    written.activeBook = "fornecedores";
    QCOMPARE(open.books().writeSettings(written), errNone);
    PersonalSettings read;
    QCOMPARE(open.books().readSettings(read), errNone);
    QCOMPARE(read.language, std::optional<QString>("pt"));
    QCOMPARE(read.left, written.left);
    QCOMPARE(read.top, written.top);
    QCOMPARE(read.activeBook, written.activeBook);
  }

  void fileSettingsAreWrittenOnlyWhenChanged() {
    if (engine() == QLatin1String("server")) QSKIP("the file's own column types and locking");
    ProgramFolder folder("pt");
    OpenBooks open(folder);
    PersonalSettings written;
    written.left = "-300";
    written.activeBook = "fornecedores";
    QCOMPARE(open.books.writeSettings(written), errNone);
    // Handed over as the text "-300" but stored as a number. The comparison with what is stored
    // must see the two as equal, or the second write below would need the locked file.
    QCOMPARE(folder.value("SELECT typeof(wiKuLeft) FROM abcSystem").toString(), "integer");
    // Settings already stored are not written again: another program's lock is no refusal.
    FileLock lock(folder.database());
    QVERIFY(lock.locked);
    QCOMPARE(open.books.writeSettings(written), errNone);
    // One changed setting is enough to need a write, and now the lock does refuse it.
    written.activeBook = "clientes";
    QCOMPARE(open.books.writeSettings(written), int(errLocked));
  }

  void outputRowsInTheLocaleOrder() {
    EngineBooks open(engine());
    for (const QString name : {"b", "Á", "a"}) open.addReference("clientes", name, {"street"});
    // The mail address is the fourth contact field, number 3; the first three are left as empty
    // text.
    open.addContact("clientes", "a", "Ana", {"", "", "", "zed@x"});
    open.addContact("clientes", "b", "Bia", {"", "", "", "Ábaco@x"});
    open.addContact("clientes", "Á", "Rui");
    QStringList addresses;
    QCOMPARE(open.books().mailingAddresses(kCustomers, addresses), errNone);
    // Sorted by the address itself, since the companies' order a, Á, b would give zed, empty,
    // Ábaco. Á sorts with A here, while by character code it would come after z. Rui, who has no
    // address, still gives an empty entry.
    QCOMPARE(addresses, (QStringList{"", "Ábaco@x", "zed@x"}));
    QList<PostalAddress> postal;
    QCOMPARE(open.books().postalAddresses(postal), errNone);
    QStringList names;
    for (const PostalAddress& address : postal) names << address.name + "|" + address.street;
    // The locale puts Á between a and b; by character code it would come last.
    QCOMPARE(names, (QStringList{"a|street", "Á|street", "b|street"}));
  }
};

QTEST_MAIN(TestBookStore)
#include "test_book_store.moc"
