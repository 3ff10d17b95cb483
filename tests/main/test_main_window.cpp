// The main window on real widgets against real books, on the file and on a server: opening,
// lists and display, write-back, the lists' lock cycle, the input guard, the date label and
// the links.
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "support/message_box_answerer.h"
#include "support/stand_ins.h"
#include "window_fixture.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"

using testsupport::MessageBoxAnswerer;
using namespace windowfixture;

// Drives the main window with keys, mouse events and direct calls, then compares both what the
// widgets show and what the books hold. A test first fills its books through EngineBooks and only
// then calls openWindow, because the window loads its place, lists and first record while it
// opens. Edits stay in the fields until a list opens, the label is double-clicked or the window
// closes; blnDirty tells whether they still wait to be written. The tests share the shell
// recorder, the menu opener and the user's settings file, so init resets these before each run.
class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests. Later checks compare shown texts such as "Customers" and "Menu"
  // literally, so the language and its catalogue are set before a window opens.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    modMain::strLanguage = QStringLiteral("uk");
    catalogue::fillCatalogue(QStringLiteral("uk"), QStringLiteral("maker@example.org"));
  }
  // Rows added here are Qt Test's global data: each test below runs once per engine row, and a
  // test with its own rows runs once for each pairing of the two.
  void initTestCase_data() { testsupport::addEngineRows(); }

  void init() {
    WIKU_REQUIRE_ENGINE();
    // linksOpenTheirAddress compares the whole list, so an address left from an earlier row would
    // make it fail.
    m_shell.opened.clear();
    // FormLeft and FormTop stored by closingStoresPositionFromUserSettings would outlive their row
    // and replace the place that other tests expect to be saved, such as 1000 and 800 in
    // writesBackEditedRecord.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("wiKu")).clear();
    // The menu tests set lambdas that hold references to their local variables. Those are gone
    // once the test returns, so the opener must not carry over to the next one.
    frmWiku::setMenuOpener({});
  }

  void opensAtStoredPlaceWithBookCaption_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("caption");
    QTest::newRow("customers") << "clientes"
                               << "Customers";
    QTest::newRow("suppliers") << "fornecedores"
                               << "Suppliers";
    // Differs from the customers' source only in the capital C. The source is matched by exact
    // case, so no book is recognised and the caption stays empty.
    QTest::newRow("neither book") << "Clientes"
                                  << "";
  }
  // Only the place and the book come from the settings; the outer size is the same in each row.
  // Twips are 1/1440 inch, so at 96 dpi 15 of them make a pixel: 1200, 900 is pixel 80, 60 and the
  // size 5655 by 6300 is 377 by 420 pixels.
  void opensAtStoredPlaceWithBookCaption() {
    QFETCH(QString, source);
    QFETCH(QString, caption);
    EngineBooks books(engine());
    books.setSettings(1200, 900, source);
    auto window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(platform::outerLeftTwips(window.get()), 1200);
    QCOMPARE(platform::outerTopTwips(window.get()), 900);
    QCOMPARE(platform::outerWidthTwips(window.get()), 5655);
    QCOMPARE(platform::outerHeightTwips(window.get()), 6300);
    QCOMPARE(window->Label1->text(), platform::todayText());
    QCOMPARE(window->Label2->text(), QStringLiteral("Assignment "));
    QCOMPARE(window->Text5->geometry(), platform::twipsToPixels(4500, 1830, 800, 200));
    // alignment() also carries the vertical flags, so they are masked off before comparing.
    QCOMPARE(window->Label11->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  }

  void tabOrderRunsThroughListsAndFields() {
    WIKU_FILE_ONLY("keys and layout");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha");
    auto window = openWindow();
    QVERIFY(window);
    // Focus arrives only after the window has been activated, which may take a few turns of the
    // event loop.
    QTRY_COMPARE(QApplication::focusWidget(), window->Combo1);
    // Starts at the field after Combo1 and ends with Combo1 itself, so the loop also proves that
    // the order wraps round.
    QList<QWidget*> expected{window->Text1,  window->Text2,  window->Text3,  window->Text4,
                             window->Text5,  window->Text6,  window->Text7,  window->Text8,
                             window->Text9,  window->Combo2, window->Text10, window->Text11,
                             window->Text12, window->Text13, window->Text14, window->Combo1};
    for (QWidget* next : expected) {
      // The key goes to whichever widget has the focus, so each step continues from where the
      // previous Tab really landed.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    // At most fifty characters typed into a field.
    QTest::keyClicks(window->Text1, QString(60, 'x'));
    QCOMPARE(window->Text1->text(), QString(50, 'x'));
  }

  // Texts longer than the fields and lists allow, as other tools may store them, are shown
  // whole and stay as stored until the user changes them.
  void longStoredTextsAreKeptWhole() {
    // The name is 113 characters long and the contact 58. The "end" at the tail shows at once
    // whether a text was cut.
    const QString name = QString(110, 'N') + QStringLiteral("end");
    const QString contact = QString(55, 'C') + QStringLiteral("end");
    const QString long60 = QString(60, 'x');
    // The emoji takes two UTF-16 units, the 50th and 51st after 49 letters. A cut at fifty units
    // would split the pair and leave a broken character, so this text must come through both
    // display and write-back unchanged.
    const QString emojiAcrossCut = QString(49, 'e') + QStringLiteral("\U0001F600tail");
    EngineBooks books(engine());
    books.addReference(kBook, name, {long60, emojiAcrossCut, "short"});
    books.addContact(kBook, name, contact, {long60});
    auto window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->Combo1->currentText(), name);
    QCOMPARE(window->Combo2->currentText(), contact);
    QCOMPARE(texts(window->referenceFields()).mid(0, 3),
             (QStringList{long60, emojiAcrossCut, "short"}));
    QCOMPARE(window->Text10->text(), long60);

    // Typing cannot lengthen a long text; shortening it is stored.
    window->Text1->setFocus();
    // Moves the cursor to the end without selecting. With a selection the next key would replace
    // text instead of trying to lengthen it.
    window->Text1->end(false);
    QTest::keyClick(window->Text1, Qt::Key_A);
    QCOMPARE(window->Text1->text(), long60);
    // Backspace takes the text from 60 to 59 characters. That is still above the limit of fifty,
    // so the "a" that follows is refused and 59 remain.
    QTest::keyClick(window->Text1, Qt::Key_Backspace);
    QTest::keyClick(window->Text1, Qt::Key_A);
    QCOMPARE(window->Text1->text(), QString(59, 'x'));

    // Opening the list triggers the write-back, so the shortened text is stored here, while the
    // untouched long texts must keep their full length.
    QTest::keyClick(window->Combo1, Qt::Key_F4);
    QTRY_VERIFY(window->Combo1->isDroppedDown());
    window->Combo1->hidePopup();
    window->close();
    QCOMPARE(refData(books, "ref1", name), QString(59, 'x'));
    QCOMPARE(refData(books, "ref2", name), emojiAcrossCut);
    QCOMPARE(refComData(books, "ref10", name, contact), long60);
    // The names are the keys that tie the tables together; a shortened one would cut the record
    // off from its data.
    QCOMPARE(books.value("SELECT ref FROM clientesRef"), name);
    QCOMPARE(books.value("SELECT com FROM clientesRefCom"), contact);
  }

  void showsFirstReferenceAndContactSorted() {
    EngineBooks books(engine());
    // Added out of order, so a list shown in the order of entry would begin with beta.
    books.addReference(kBook, "beta", {"b1"});
    // The null string and the values left out at the end are stored as Null columns, here ref4 and
    // ref6 to ref9.
    books.addReference(kBook, "Alpha", {"Main St", "Town", "1000", QString(), "PO 5"});
    books.addReference(kBook, "gamma");
    books.addContact(kBook, "Alpha", "zoe", {"z10"});
    books.addContact(kBook, "Alpha", "Bob", {"555", QString(), "777", "bob@example.org"});
    auto window = openWindow();
    QVERIFY(window);
    QCOMPARE(entries(window->Combo1), (QStringList{"Alpha", "beta", "gamma"}));
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Alpha"));
    // Null columns show as empty fields.
    QCOMPARE(texts(window->referenceFields()),
             (QStringList{"Main St", "Town", "1000", "", "PO 5", "", "", "", ""}));
    // Contacts belong to one reference. These are Alpha's, since Alpha sorts first and is the
    // record shown on opening.
    QCOMPARE(entries(window->Combo2), (QStringList{"Bob", "zoe"}));
    QCOMPARE(window->Combo2->currentText(), QStringLiteral("Bob"));
    QCOMPARE(texts(window->contactFields()),
             (QStringList{"555", "", "777", "bob@example.org", ""}));
  }

  void emptyBookShowsPlaceholders() {
    EngineBooks books(engine());
    // A name in the other book must not appear in this book's list.
    books.addReference("fornecedores", "Other book");
    // Only the file can hold a list entry without a name.
    if (!books.isServer()) books.exec("INSERT INTO clientesRef (ref) VALUES (NULL)");
    auto window = openWindow();
    QVERIFY(window);
    // An empty list still holds one entry, the empty text, rather than no entries at all.
    QCOMPARE(entries(window->Combo1), QStringList{QString()});
    QCOMPARE(entries(window->Combo2), QStringList{QString()});
    QCOMPARE(window->Combo1->currentText(), QString());
    // Nine reference fields and five contact fields make the fourteen empty texts.
    QCOMPARE(texts(window->referenceFields() + window->contactFields()),
             QStringList(14, QString()));
  }

  void writesBackEditedRecord_data() {
    QTest::addColumn<QString>("trigger");
    QTest::newRow("reference list opens") << "Combo1";
    QTest::newRow("contact list opens") << "Combo2";
    QTest::newRow("window closes") << "close";
  }
  // Edits one reference field and one contact field, then lets the row's trigger store them.
  // Either list has to write both halves of the record, so the checks at the end are the same for
  // all three rows.
  void writesBackEditedRecord() {
    QFETCH(QString, trigger);
    EngineBooks books(engine());
    books.setSettings(1000, 800, kBook);
    books.addReference(kBook, "Alpha", {"a1", "a2", "a3"});
    books.addReference(kBook, "Beta", {"b1"});
    books.addContact(kBook, "Alpha", "Ann", {"1", "2", "3"});
    auto window = openWindow();
    QVERIFY(window);
    window->Text3->clear();
    QTest::keyClicks(window->Text3, "new street");
    window->Text12->clear();  // a cleared field stores the empty text
    if (trigger == "close") {
      window->close();
      const store::PersonalSettings settings = books.settings();
      // No FormLeft or FormTop is stored by the user, so closing saves the window's own place,
      // which is still where it opened.
      QCOMPARE(settings.left, QStringLiteral("1000"));
      QCOMPARE(settings.top, QStringLiteral("800"));
      QCOMPARE(settings.activeBook, kBook);
    } else {
      auto* list = trigger == "Combo1" ? window->Combo1 : window->Combo2;
      list->setFocus();
      QTest::keyClick(list, Qt::Key_F4);
      QTRY_VERIFY(list->isDroppedDown());
      // Opening the list must have written the edits already, before anything else is picked or
      // closed.
      QVERIFY(!window->blnDirty);
      list->hidePopup();
    }
    QCOMPARE(refData(books, "ref3", "Alpha"), QStringLiteral("new street"));
    QCOMPARE(refData(books, "ref1", "Alpha"), QStringLiteral("a1"));
    // The file writes every field back, a shown Null as empty; the server only changed ones.
    QCOMPARE(stored(books, {"Alpha", {}}, "ref4"),
             books.isServer() ? std::nullopt : std::optional<QString>(""));
    // The cleared field held "3". It must end as the empty text and not as Null, which stored()
    // tells apart.
    QCOMPARE(stored(books, {"Alpha", "Ann"}, "ref12"), QString(""));
    // A write-back touches only the record shown; Beta keeps its data.
    QCOMPARE(refData(books, "ref1", "Beta"), QStringLiteral("b1"));
  }

  // Each row drops the last column of one table. The field of that column must be locked, while a
  // neighbour from the same table can still be edited and saved.
  void missingColumnLeavesTheOthersStored_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keptColumns");
    QTest::addColumn<QString>("lockedField");
    QTest::addColumn<QString>("editedField");
    QTest::addColumn<QString>("editedColumn");
    QTest::newRow("reference data without ref9")
        << "clientesRefData"
        << "ref, ref1, ref2, ref3, ref4, ref5, ref6, ref7, ref8"
        << "Text9"
        << "Text2"
        << "ref2";
    QTest::newRow("contact data without ref14") << "clientesRefComData"
                                                << "ref, com, ref10, ref11, ref12, ref13"
                                                << "Text14"
                                                << "Text11"
                                                << "ref11";
  }
  // Covers a table that lacks one column. Its field is shown empty and read-only, and the
  // write-back must leave the column out, since naming it would make the whole update fail and
  // lose the edit to the neighbour.
  void missingColumnLeavesTheOthersStored() {
    QFETCH(QString, table);
    QFETCH(QString, keptColumns);
    QFETCH(QString, lockedField);
    QFETCH(QString, editedField);
    QFETCH(QString, editedColumn);
    WIKU_FILE_ONLY("a file made by another tool");
    EngineBooks books(engine());
    const QStringList nine{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    books.addReference(kBook, "Alpha", nine);
    books.addReference(kBook, "Beta", nine);
    books.addContact(kBook, "Alpha", "Ann", nine.mid(0, 5));
    // Copies only the kept columns into a new table. The old table is dropped before the rename,
    // because its name has to be free.
    books.exec(QStringLiteral("CREATE TABLE t AS SELECT %1 FROM %2").arg(keptColumns, table));
    books.exec(QStringLiteral("DROP TABLE %1").arg(table));
    books.exec(QStringLiteral("ALTER TABLE t RENAME TO %1").arg(table));
    // Stands ready before the window opens, so that a message box during loading is also
    // collected; the test expects none.
    MessageBoxAnswerer answerer;
    auto window = openWindow();
    QVERIFY(window);
    auto* locked = window->findChild<QLineEdit*>(lockedField);
    auto* edited = window->findChild<QLineEdit*>(editedField);
    QCOMPARE(locked->text(), QString());
    QVERIFY(locked->isReadOnly());
    QVERIFY(!edited->isReadOnly());

    edited->clear();
    QTest::keyClicks(edited, "edited");
    QTest::keyClick(window->Combo1, Qt::Key_F4);
    // Keys reach the open list once its timer has seen it open, as between a person's keys.
    QTRY_VERIFY(window->varDropped1);
    QVERIFY(!window->blnDirty);
    // Down moves from Alpha to Beta and Return picks it. The edited text was written to Alpha when
    // the list opened, so the final query looks there.
    QTest::keyClick(window->Combo1->view(), Qt::Key_Down);
    QTest::keyClick(window->Combo1->view(), Qt::Key_Return);
    // The timer first notices that the list has closed and then the guard locks it, so the test
    // waits for both before it checks the text.
    QTRY_VERIFY(!window->varDropped1);
    QTRY_VERIFY(window->Combo1->isLocked());
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Beta"));
    // The input guard keeps the field locked while it unlocks the others.
    window->subComboProtection();
    QVERIFY(window->findChild<QLineEdit*>(lockedField)->isReadOnly());
    QVERIFY(!window->Text1->isReadOnly());
    window->close();
    QCOMPARE(answerer.texts, QStringList());
    QCOMPARE(books.value(
                 QStringLiteral("SELECT %1 FROM %2 WHERE ref = 'Alpha'").arg(editedColumn, table)),
             QStringLiteral("edited"));
  }

  // Opening and closing without a change writes nothing: no row update, no sync of the disk.
  void closingWithoutChangeWritesNothing() {
    EngineBooks books(engine());
    // The window opens at the stored place and in the stored book, so closing has the same values
    // to save and no reason to write them.
    books.setSettings(1200, 900, kBook);
    const QStringList nine{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    books.addReference(kBook, "Alpha", nine);
    books.addContact(kBook, "Alpha", "Ann", nine.mid(0, 5));
    // A write shows on the file as a trigger's count, on the server as a row's new version.
    const QStringList tables{"abcSystem", "clientesRefData", "clientesRefComData"};
    // xmin is PostgreSQL's system column with the transaction that made a row version. An update
    // makes a new version even if the values stay the same, so an equal xmin proves that no write
    // took place.
    const auto rowVersions = [&] {
      QStringList versions;
      for (const QString& table : tables) versions << books.column("SELECT xmin FROM " + table);
      return versions;
    };
    // Taken after the books are filled and before the window opens, so only the window's own
    // writes could change it.
    const QStringList versionsBefore = books.isServer() ? rowVersions() : QStringList();
    if (!books.isServer()) {
      books.exec("CREATE TABLE updates (n)");
      // SQLite fires these triggers for each updated row, even if the new values equal the old
      // ones, so a needless write is counted too.
      for (const QString& table : tables)
        books.exec(QStringLiteral("CREATE TRIGGER %1_updated AFTER UPDATE ON %1 "
                                  "BEGIN INSERT INTO updates VALUES (1); END")
                       .arg(table));
    }
    auto window = openWindow();
    QVERIFY(window);
    window->close();
    if (books.isServer())
      QCOMPARE(rowVersions(), versionsBefore);
    else
      QCOMPARE(books.value("SELECT count(*) FROM updates").toInt(), 0);
  }

  void closedListIsLockedAndOpenListUnlocked() {
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    books.addReference(kBook, "Beta", {"b1"});
    books.addReference(kBook, "Gamma", {"g1"});
    auto window = openWindow();
    QVERIFY(window);
    platform::ComboBox* list = window->Combo1;
    // The list has the focus after opening, and its timer runs while it does.
    QTRY_VERIFY(window->Timer1->isActive());
    QVERIFY(list->isLocked());
    // A closed list takes neither typed text nor a move to the next entry; only an open one can
    // change the record.
    QTest::keyClicks(list, "xy");
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(list->listIndex(), 0);
    // Releasing Down in the closed list moves into the fields.
    QCOMPARE(QApplication::focusWidget(), window->Text1);
    list->setFocus();

    QTest::keyClick(list, Qt::Key_F4);
    // varDropped1 is the window's own note that the list is open, set by the timer. The popup may
    // be visible a moment earlier.
    QTRY_VERIFY(window->varDropped1);
    QVERIFY(!list->isLocked());
    // Picking shows the record at once; the closing shows it again and locks the list.
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    // Checked without waiting: the pick itself loads the record, before the timer notices the
    // closing.
    QCOMPARE(window->Text1->text(), QStringLiteral("b1"));
    QTRY_VERIFY(!window->varDropped1);
    QTRY_VERIFY(list->isLocked());
    QCOMPARE(list->currentText(), QStringLiteral("Beta"));
    QCOMPARE(window->Text1->text(), QStringLiteral("b1"));
    QVERIFY(allLocked(window->referenceFields(), false));

    // Leaving the list stops its polling.
    window->Text1->setFocus();
    QTRY_VERIFY(!window->Timer1->isActive());
    QVERIFY(list->isLocked());
  }

  void inputGuardOnClosingTheList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listText");
    QTest::addColumn<QStringList>("referenceData");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("fieldsLocked");
    // The name is found whatever its case: "gamma" loads GAMMA's g1, g2 and Gus, while the list
    // keeps the text as typed.
    QTest::newRow("other case") << "gamma"
                                << "gamma" << QStringList{"g1", "g2"} << "Gus" << false;
    // An apostrophe ends a text literal in SQL, so this row fails if a name reaches a query
    // unescaped. It tests both the reference and its contact. ref2 was not given and shows as
    // empty.
    QTest::newRow("apostrophe") << "o'brien"
                                << "o'brien" << QStringList{"ob1", ""} << "Mary O'Hara" << false;
    // A text that names no entry is wiped, and all fields are emptied and locked, so nothing can
    // be typed without a record to hold it.
    QTest::newRow("names no entry") << "nobody"
                                    << "" << QStringList{"", ""} << "" << true;
  }
  void inputGuardOnClosingTheList() {
    QFETCH(QString, typed);
    QFETCH(QString, listText);
    QFETCH(QStringList, referenceData);
    QFETCH(QString, contact);
    QFETCH(bool, fieldsLocked);
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1", "a2"});
    books.addReference(kBook, "GAMMA", {"g1", "g2"});
    books.addReference(kBook, "O'Brien", {"ob1"});
    books.addContact(kBook, "GAMMA", "Gus", {"g10"});
    books.addContact(kBook, "O'Brien", "Mary O'Hara", {"m10"});
    auto window = openWindow();
    QVERIFY(window);
    platform::ComboBox* list = window->Combo1;
    QTest::keyClick(list, Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    // Selects "Alpha" so that the typed text replaces it instead of being added to it.
    list->lineEdit()->selectAll();
    // The keys go to the open popup, which has the keyboard, and must still arrive in the list's
    // text.
    QTest::keyClicks(list->view(), typed);
    QCOMPARE(list->currentText(), typed);
    // Escape closes the list without picking an entry, which leaves the typed text for the guard
    // to judge.
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(list->isLocked());
    QCOMPARE(list->currentText(), listText);
    QCOMPARE(texts(window->referenceFields()).mid(0, 2), referenceData);
    QCOMPARE(window->Combo2->currentText(), contact);
    // The second argument is the state wanted; the result is true when the fields are in it. With
    // false this checks that they are unlocked.
    QCOMPARE(allLocked(window->referenceFields() + window->contactFields(), fieldsLocked), true);
  }

  void contactTextNamingNoContactIsWiped() {
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    books.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    // Sets the text without picking an entry, so it matches none of Alpha's contacts.
    window->Combo2->setEditText("Nobody");
    window->Combo2->setFocus();
    window->Text10->setFocus();  // the list's LostFocus runs the guard
    QCOMPARE(window->Combo2->currentText(), QString());
    QCOMPARE(texts(window->contactFields()), QStringList(5, QString()));
    QVERIFY(allLocked(window->contactFields(), true));
    // Only the contact half is wiped and locked. The reference was valid and stays shown and
    // editable.
    QCOMPARE(window->Text1->text(), QStringLiteral("a1"));
    QVERIFY(allLocked(window->referenceFields(), false));
  }

  // The label changes to "Menu" when the pointer reaches it and back to the date only over the
  // window's bare background; passing over a field leaves it as it is.
  void dateLabelSwitches() {
    WIKU_FILE_ONLY("the pointer, no book in play");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    const QString today = platform::todayText();
    QTest::mouseMove(window->Label1, window->Label1->rect().center());
    QTRY_COMPARE(window->Label1->text(), QStringLiteral("Menu"));
    QTest::mouseMove(window->Text1, window->Text1->rect().center());
    QCOMPARE(window->Label1->text(), QStringLiteral("Menu"));
    const QPoint background(2, 2);
    // Makes sure that the point lies on no child widget, which would receive the move instead of
    // the window.
    QVERIFY(!window->childAt(background));
    QTest::mouseMove(window.get(), background);
    QTRY_COMPARE(window->Label1->text(), today);
  }

  void menuOpensAfterTheWriteBack() {
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    QString storedWhenMenuOpened;
    QString labelWhenMenuOpened;
    // Reads the book at the very moment the menu opens, so the check proves the order: the edit is
    // stored first and the menu comes after.
    frmWiku::setMenuOpener([&](frmWiku& main) {
      storedWhenMenuOpened = refData(books, "ref1", "Alpha");
      labelWhenMenuOpened = main.Label1->text();
    });
    window->Text1->setText("edited");
    window->Label1->setText("Menu");  // as the pointer on it left it
    QTest::mouseDClick(window->Label1, Qt::LeftButton);
    QCOMPARE(storedWhenMenuOpened, QStringLiteral("edited"));
    // The label returns to the date before the menu opens, not after it.
    QCOMPARE(labelWhenMenuOpened, platform::todayText());
    QVERIFY(!window->blnDirty);
  }

  void linksOpenTheirAddress_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("website") << "Text7"
                             << "example.org" << QStringList{"http://example.org"};
    QTest::newRow("website with scheme")
        << "Text7"
        << "http://example.org" << QStringList{"http://http://example.org"};
    QTest::newRow("e-mail") << "Text13"
                            << "ann@example.org" << QStringList{"mailto:ann@example.org"};
    QTest::newRow("empty website") << "Text7"
                                   << "" << QStringList{};
    QTest::newRow("empty e-mail") << "Text13"
                                  << "" << QStringList{};
  }
  void linksOpenTheirAddress() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, opened);
    WIKU_FILE_ONLY("the links open what the field shows, no book in play");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha");
    books.addContact(kBook, "Alpha", "Ann");
    auto window = openWindow();
    QVERIFY(window);
    // Looks the field up by its object name, which therefore has to equal the name in the data
    // row.
    auto* edit = window->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setText(text);
    QTest::mouseDClick(edit, Qt::LeftButton);
    // The whole list is compared, so the address must be opened exactly once although a
    // double-click also sends single presses.
    QCOMPARE(m_shell.opened, opened);
  }

  // A refused write must not cost the user the edits: the list still opens, the message is shown
  // once, the fields keep their text and blnDirty stays set so that a later trigger tries again.
  void refusedWriteOnOpeningListIsToldAndRetried() {
    WIKU_FILE_ONLY("another program holds the file");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    books.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    WriteLock lock(books.folder().database());
    QVERIFY(lock.locked);
    window->Text1->setText("kept");
    window->Text10->setText("kept too");

    QTest::keyClick(window->Combo1, Qt::Key_F4);
    QTRY_VERIFY(window->Combo1->isDroppedDown());
    QCOMPARE(answerer.texts, QStringList{"The changes could not be saved."});
    // This lock stops writers but not readers, so the old value can be read while it is held.
    QCOMPARE(refData(books, "ref1", "Alpha"), QStringLiteral("a1"));
    QCOMPARE(window->Text1->text(), QStringLiteral("kept"));
    QVERIFY(window->blnDirty);

    // Once the other program lets go, the next write-back stores the edits.
    lock.release();
    window->close();
    QCOMPARE(refData(books, "ref1", "Alpha"), QStringLiteral("kept"));
    QCOMPARE(refComData(books, "ref10", "Alpha", "Ann"), QStringLiteral("kept too"));
    // The retry succeeded without a second message.
    QCOMPARE(answerer.texts.size(), 1);
  }

  void refusedWriteKeepsMenuClosedUntilSaved() {
    WIKU_FILE_ONLY("another program holds the file");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    bool menuOpened = false;
    frmWiku::setMenuOpener([&](frmWiku&) { menuOpened = true; });
    // Held by pointer so that the lock can be released halfway through by resetting it.
    auto lock = std::make_unique<WriteLock>(books.folder().database());
    window->Text1->setText("kept");

    // The first double-click fails to store the edit, so it tells the user and leaves the menu
    // closed; the second, after the release, stores it and opens the menu.
    QTest::mouseDClick(window->Label1, Qt::LeftButton);
    QCOMPARE(answerer.texts, QStringList{"The changes could not be saved."});
    QVERIFY(!menuOpened);
    QVERIFY(window->Combo1->isLocked());  // so its timer does not show the stored record
    QCOMPARE(window->Text1->text(), QStringLiteral("kept"));

    lock.reset();
    QTest::mouseDClick(window->Label1, Qt::LeftButton);
    QVERIFY(menuOpened);
    QCOMPARE(refData(books, "ref1", "Alpha"), QStringLiteral("kept"));
    QCOMPARE(answerer.texts.size(), 1);
  }

  // Closing is the one trigger that goes ahead after a refused write: the user is told, the window
  // goes away, and the edit is lost with the stored value unchanged.
  void refusedWriteOnClosingStillCloses() {
    WIKU_FILE_ONLY("another program holds the file");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    WriteLock lock(books.folder().database());
    window->Text1->setText("lost");
    window->close();
    QVERIFY(!window->isVisible());
    QCOMPARE(answerer.texts, QStringList{"The changes could not be saved."});
    lock.release();
    QCOMPARE(refData(books, "ref1", "Alpha"), QStringLiteral("a1"));
  }

  // Fields left empty by a failed read must not be taken for edits, or closing would overwrite a1
  // and a2 with nothing.
  void recordRefusedToReadIsNotWrittenBack() {
    WIKU_FILE_ONLY("another program holds the file");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1", "a2"});
    books.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    {
      // An exclusive transaction keeps other connections from reading too. The block releases it
      // before the window closes, so a write would succeed then; the stored values survive only if
      // the window does not try.
      WriteLock lock(books.folder().database(), "BEGIN EXCLUSIVE");
      QVERIFY(lock.locked);
      window->Combo1->setListIndex(0);
      // Called directly so that the record is loaded again while the lock is held.
      window->Combo1_Click();
      QCOMPARE(window->Text1->text(), QString());
    }
    // The flag alone does not lead to a write: it is still set here, yet closing must leave the
    // book untouched.
    QVERIFY(window->blnDirty);
    window->close();
    QCOMPARE(refData(books, "ref1", "Alpha"), QStringLiteral("a1"));
    QCOMPARE(refData(books, "ref2", "Alpha"), QStringLiteral("a2"));
    QVERIFY(answerer.texts.isEmpty());
  }

  void recordWithoutRowIsSkippedSilently() {
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    books.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    // Deleted only after the window has loaded the record, as another program might do. The names
    // remain in the lists, but the updates now match no row.
    books.exec("DELETE FROM clientesRefData");
    books.exec("DELETE FROM clientesRefComData");
    window->Text1->setText("edited");
    window->Text10->setText("edited");
    QTest::keyClick(window->Combo1, Qt::Key_F4);
    QTRY_VERIFY(window->Combo1->isDroppedDown());
    // An update that matches no row counts as done: the flag is cleared, no message appears and no
    // row is created in its place.
    QVERIFY(!window->blnDirty);
    window->Combo1->hidePopup();
    window->close();
    QVERIFY(answerer.texts.isEmpty());
    QCOMPARE(books.value("SELECT count(*) FROM clientesRefData").toInt(), 0);
    QCOMPARE(books.value("SELECT count(*) FROM clientesRefComData").toInt(), 0);
  }

  // An invalid QVariant means that the key is not written at all, which differs from a stored
  // value that cannot be used.
  void closingStoresPositionFromUserSettings_data() {
    QTest::addColumn<QVariant>("formLeft");
    QTest::addColumn<QVariant>("formTop");
    QTest::addColumn<int>("storedLeft");
    QTest::addColumn<int>("storedTop");
    // The window was opened at 1200, 900 and then moved to 3000, 2400.
    QTest::newRow("keys absent: the window's place") << QVariant() << QVariant() << 3000 << 2400;
    // Each coordinate is decided by itself: left comes from the user's settings, top from the
    // moved window.
    QTest::newRow("left stored") << QVariant("777") << QVariant() << 777 << 2400;
    QTest::newRow("no number, out of range: previous values")
        << QVariant("left") << QVariant("40000") << 1200 << 900;
  }
  // Three sources compete for the saved place, and each has its own numbers so that the result
  // shows which one won: 1200, 900 from the book, 3000, 2400 from the moved window, and the row's
  // values from the user's settings.
  void closingStoresPositionFromUserSettings() {
    QFETCH(QVariant, formLeft);
    QFETCH(QVariant, formTop);
    QFETCH(int, storedLeft);
    QFETCH(int, storedTop);
    EngineBooks books(engine());
    books.setSettings(1200, 900, "fornecedores");
    {
      // Lives in its own block because the destructor of QSettings writes pending changes to the
      // file, which must happen before the window reads it.
      QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("wiKu"));
      settings.beginGroup("frmWiku_Settings");
      if (formLeft.isValid()) settings.setValue("FormLeft", formLeft);
      if (formTop.isValid()) settings.setValue("FormTop", formTop);
    }
    auto window = openWindow();
    QVERIFY(window);
    platform::setOuterGeometryTwips(window.get(), 3000, 2400, 5655, 6300);
    // The window system may carry out the move later, so the test waits for it; closing too early
    // could save the old place.
    QTRY_COMPARE(platform::outerLeftTwips(window.get()), 3000);
    window->close();
    const store::PersonalSettings settings = books.settings();
    QCOMPARE(settings.left, QString::number(storedLeft));
    QCOMPARE(settings.top, QString::number(storedTop));
    QCOMPARE(settings.activeBook, QStringLiteral("fornecedores"));
  }

 private:
  // Receives the addresses that the window asks the shell to open.
  testsupport::ShellRecorder m_shell;
};

// Creates the QApplication that widgets need and runs the tests. The moc output is included below
// because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
