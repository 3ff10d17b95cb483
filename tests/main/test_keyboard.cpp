// The main window worked from the keyboard alone, on real widgets against real books (on the
// file, and on a server where a book is in play): adding and deleting references and contacts,
// the help key, the moves between the lists and the fields, refusals by the store, and keys
// pressed while a message is open.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "support/message_box_answerer.h"
#include "support/stand_ins.h"
#include "window_fixture.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"

using testsupport::MessageBoxAnswerer;
using namespace windowfixture;

namespace {

// The text a message box must show when the store refuses a write; the tests that hold a WriteLock
// compare against it.
const QString kRefused = QStringLiteral("The changes could not be saved.");
const QString kEmoji = QStringLiteral("\U0001F600");

// Keys go where the user's keys go: to the open drop-down, or else to the focused control.
// Press and release are each sent to the control that has the focus at that moment.
QWidget* keyTarget() {
  // An open drop-down is a popup, and its list view normally holds the popup's own focus. The
  // popup itself takes the key when nothing inside it has the focus.
  if (QWidget* popup = QApplication::activePopupWidget())
    return popup->focusWidget() ? popup->focusWidget() : popup;
  return QApplication::focusWidget();
}

// What a key sends on is processed before the next key, as between a person's keystrokes.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The target is looked up again for the release because handling the press may move the focus:
  // Down in Text9 is pressed in the field and released in Combo2. The second lookup may also find
  // no focused control, and then the release is left out. The press has no such check, so some
  // control must have the focus when press() is called.
  QTest::keyPress(keyTarget(), key, modifiers);
  QCoreApplication::processEvents();
  if (QWidget* target = keyTarget()) QTest::keyRelease(target, key, modifiers);
  QCoreApplication::processEvents();
}

// The target is looked up once for the whole text, so the text must not contain anything that
// moves the focus halfway.
void type(const QString& text) {
  QTest::keyClicks(keyTarget(), text);
}

// Text of any kind arrives through the clipboard, as a paste.
void paste(const QString& text) {
  QApplication::clipboard()->setText(text);
  press(Qt::Key_V, Qt::ControlModifier);
}

// Rows come in the order they were added, not in the sorted order of the list on screen. A name
// just added is therefore last here, wherever the list shows it.
QStringList refRows(const EngineBooks& books) {
  return books.column("SELECT ref FROM clientesRef ORDER BY " + books.addedOrder());
}

// Each row reads as reference, bar, contact, such as "Beta|ann", again in the order of adding, so
// last() is the newest contact.
QStringList contactRows(const EngineBooks& books) {
  return books.column("SELECT ref || '|' || com FROM clientesRefCom ORDER BY " +
                      books.addedOrder());
}

}  // namespace

// The tests fill an EngineBooks first and open the window afterwards, so that the window loads
// those rows. After the keys they compare both sides: what the widgets show and what the tables
// hold.
class TestKeyboard : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Test mode sends QStandardPaths to separate locations, which keeps the run away from the
    // user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    modMain::strLanguage = QStringLiteral("uk");
    catalogue::fillCatalogue(QStringLiteral("uk"), QStringLiteral("maker@example.org"));
  }
  // Rows added in initTestCase_data are global to the class: QtTest runs a test function, with all
  // rows of its own, once for each of them.
  void initTestCase_data() { testsupport::addEngineRows(); }

  void init() {
    WIKU_REQUIRE_ENGINE();
    // The recorder and the language outlive a single test. The help test switches the language,
    // even to one without a text, so both are put back before the next row runs.
    m_shell.opened.clear();
    modMain::strLanguage = QStringLiteral("uk");
  }

  void addsReference_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // "" when added
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("shown");
    const QString invalid = "The value you did try input it's invalid one.";
    const QString exists = "The value you did try input already exists.";
    const QString odd = "O'Brien \"100%\" \\ " + kEmoji;
    // In an empty book existing is empty, so no entry is selected before the drop-down opens.
    QTest::newRow("first of an empty book") << QStringList{} << "Acme"
                                            << "" << QStringList{"Acme"} << "Acme";
    QTest::newRow("sorted among others") << QStringList{"Alpha", "Gamma"} << "beta"
                                         << "" << QStringList{"Alpha", "beta", "Gamma"} << "beta";
    // Same cut as in the name rules, seen from the outside: the list, the edit text and the stored
    // row must all hold the 100 characters.
    QTest::newRow("120 characters keep 100") << QStringList{} << QString(120, 'r') << ""
                                             << QStringList{QString(100, 'r')} << QString(100, 'r');
    QTest::newRow("trailing blanks dropped") << QStringList{"Alpha"} << "Beta  "
                                             << "" << QStringList{"Alpha", "Beta"} << "Beta";
    QTest::newRow("quotes, percent, backslash, emoji")
        << QStringList{} << odd << "" << QStringList{odd} << odd;
    // The comparison ignores case but not accents, so "ecole" is a new name beside "école" and
    // sorts before it.
    QTest::newRow("an accent makes another name") << QStringList{"école"} << "ecole"
                                                  << "" << QStringList{"ecole", "école"} << "ecole";
    // A refused duplicate selects the entry already there, in its stored spelling. Beta was shown
    // before, so ALPHA can only appear because the refusal chose it.
    QTest::newRow("same name in other case") << QStringList{"ALPHA", "Beta"} << "alpha" << exists
                                             << QStringList{"ALPHA", "Beta"} << "ALPHA";
    QTest::newRow("same accented name in other case")
        << QStringList{"Alpha", "ÉCOLE"} << "école" << exists << QStringList{"Alpha", "ÉCOLE"}
        << "ÉCOLE";
    // The trailing blank is dropped before the comparison, so "beta " meets "beta" and is refused
    // as existing.
    QTest::newRow("same name but a trailing blank")
        << QStringList{"Alpha", "beta"} << "beta " << exists << QStringList{"Alpha", "beta"}
        << "beta";
    // No entry matches an empty name, so the refusal falls back to the first one: Alpha, although
    // Beta was shown before.
    QTest::newRow("empty text") << QStringList{"Alpha", "Beta"} << "" << invalid
                                << QStringList{"Alpha", "Beta"} << "Alpha";
    QTest::newRow("blanks only") << QStringList{"Alpha", "Beta"} << "   " << invalid
                                 << QStringList{"Alpha", "Beta"} << "Alpha";
  }
  void addsReference() {
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, listed);
    QFETCH(QString, shown);
    EngineBooks books(engine());
    // The street is derived from the name, which lets the checks on Text1 tell whose record is
    // loaded.
    for (const QString& name : existing) books.addReference(kBook, name, {name + " street"});
    auto window = openWindow();
    QVERIFY(window);
    if (!existing.isEmpty()) {  // the last one shown, so a refusal visibly selects another
      window->Combo1->setListIndex(window->Combo1->count() - 1);
      window->Combo1_Click();
    }
    // It has to exist before the keys are pressed: a refusal opens a modal message box, and its
    // text and kind are collected here for the checks below.
    MessageBoxAnswerer answerer;

    press(Qt::Key_F4);
    // The window's flag is awaited as well as set off by the key, because Ctrl+Insert adds a name
    // only while the list is open.
    QTRY_VERIFY(window->varDropped1);
    // The old name is cleared first, so the edit holds exactly what is typed even in the row where
    // that is nothing.
    window->Combo1->lineEdit()->selectAll();
    press(Qt::Key_Backspace);
    paste(typed);
    // The keys went to the view of the open list, so this confirms that they were passed on to the
    // edit before the add is tried.
    QCOMPARE(window->Combo1->currentText(), typed);
    press(Qt::Key_Insert, Qt::ControlModifier);

    QCOMPARE(entries(window->Combo1), listed);
    QCOMPARE(window->Combo1->currentText(), shown);
    // Expected in the order of adding: with Alpha and Gamma in the book, beta comes last here but
    // stands between them in the list above.
    QCOMPARE(refRows(books), (message.isEmpty() ? existing + QStringList{shown} : existing));
    // An existing name must bring its own street back; a name just added has an empty record, so
    // Text1 is blank.
    QCOMPARE(window->Text1->text(), existing.contains(shown) ? shown + " street" : "");
    if (message.isEmpty()) {
      QVERIFY(answerer.texts.isEmpty());
      // After an add the user can go on typing at once: the focus is in the first field, the field
      // accepts text, and the closed list is locked again.
      QCOMPARE(QApplication::focusWidget(), window->Text1);
      QVERIFY(!window->Text1->isReadOnly());
      QVERIFY(window->Combo1->isLocked());
      QVERIFY(window->blnDirty);
      // The new data row holds NULL in its fields, not empty strings. The names from before have a
      // street in ref1, so only the new one can match.
      QCOMPARE(books.column("SELECT ref FROM clientesRefData WHERE ref1 IS NULL AND "
                            "ref9 IS NULL"),
               QStringList{shown});
    } else {
      // Comparing the whole list also proves that the box came up once and not twice.
      QCOMPARE(answerer.texts, QStringList{message});
      QCOMPARE(answerer.kinds, QStringList{"103"});
      QVERIFY(window->Combo1->isLocked());
      QVERIFY(!window->Combo1->isDroppedDown());
    }
  }

  void deletesReference_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("selected");
    // Stored as int because the flags pass through a table column; deletesReference() turns them
    // back into KeyboardModifiers.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("shown");
    const int ctrl = Qt::ControlModifier;
    const QStringList three{"Alpha", "Beta", "Gamma"};
    // Gamma moves up into index 1, the place Beta had, and is selected there.
    QTest::newRow("middle: the next one shows")
        << three << "Beta" << ctrl << QStringList{"Alpha", "Gamma"} << "Gamma";
    QTest::newRow("last: the one before shows")
        << three << "Gamma" << ctrl << QStringList{"Alpha", "Beta"} << "Beta";
    // An emptied list still has one entry, the empty text, so a list of one empty string stands
    // for no reference here and in the tests below.
    QTest::newRow("only: the empty entry")
        << QStringList{"Alpha"} << "Alpha" << ctrl << QStringList{""} << "";
    // The modifiers must be Ctrl alone; an extra Shift makes it another key, and the list and the
    // selection stay as they were.
    QTest::newRow("Ctrl+Shift+Delete deletes nothing")
        << three << "Beta" << int(Qt::ControlModifier | Qt::ShiftModifier) << three << "Beta";
  }
  void deletesReference() {
    QFETCH(QStringList, existing);
    QFETCH(QString, selected);
    QFETCH(int, modifiers);
    QFETCH(QStringList, listed);
    QFETCH(QString, shown);
    EngineBooks books(engine());
    for (const QString& name : existing) {
      books.addReference(kBook, name, {name + " street"});
      // With a contact for each reference, the checks can see that both lists and both groups of
      // fields follow the selection: Gamma must bring "Gamma street", "Gamma person" and "555".
      books.addContact(kBook, name, name + " person", {"555"});
    }
    auto window = openWindow();
    QVERIFY(window);
    window->Combo1->setListIndex(existing.indexOf(selected));
    window->Combo1_Click();
    MessageBoxAnswerer answerer;

    // No focus is set beforehand: the window opens with the focus in the reference list, and the
    // key relies on that.
    press(Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(entries(window->Combo1), listed);
    QCOMPARE(window->Combo1->currentText(), shown);
    // The single empty entry on screen corresponds to no row at all in the table.
    QCOMPARE(refRows(books), listed.first().isEmpty() ? QStringList{} : listed);
    QCOMPARE(window->Text1->text(), shown.isEmpty() ? "" : shown + " street");
    QCOMPARE(window->Combo2->currentText(), shown.isEmpty() ? "" : shown + " person");
    QCOMPARE(window->Text10->text(), shown.isEmpty() ? "" : "555");
    if (shown.isEmpty()) {
      QCOMPARE(entries(window->Combo2), QStringList{""});
      // Nine reference fields and five contact fields make the 14 that must be blank.
      QCOMPARE(texts(window->referenceFields() + window->contactFields()),
               QStringList(14, QString()));
    }
    // Only the list row goes: the data and contacts stay for a later add of the same name.
    QCOMPARE(books.value("SELECT count(*) FROM clientesRefData").toInt(), existing.size());
    QCOMPARE(contactRows(books).size(), existing.size());
    QVERIFY(answerer.texts.isEmpty());
  }

  // The list row and the data row are separate. The add writes a new list row in the spelling just
  // typed, "alpha", and finds the data and contacts kept under "Alpha", since names are matched
  // without regard to case.
  void addingADeletedNameBringsItsDataBack() {
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    books.addContact(kBook, "Alpha", "Ann", {"555"});
    auto window = openWindow();
    QVERIFY(window);
    press(Qt::Key_Delete, Qt::ControlModifier);
    // Only the empty entry is left, so the data seen later cannot come from an entry that was
    // still listed.
    QCOMPARE(entries(window->Combo1), QStringList{""});
    press(Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    type("alpha");
    press(Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(entries(window->Combo1), QStringList{"alpha"});
    QCOMPARE(window->Text1->text(), QStringLiteral("a1"));
    QCOMPARE(window->Combo2->currentText(), QStringLiteral("Ann"));
    QCOMPARE(window->Text10->text(), QStringLiteral("555"));
  }

  void deletingFastAndRepeatedly() {
    EngineBooks books(engine());
    for (const QString name : {"Alpha", "Beta", "Gamma"}) books.addReference(kBook, name);
    auto window = openWindow();
    QVERIFY(window);
    // Five presses for three names: the last two reach an empty list and must change nothing. The
    // three data rows are still there afterwards.
    for (int i = 0; i < 5; ++i) press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(entries(window->Combo1), QStringList{""});
    QVERIFY(refRows(books).isEmpty());
    QCOMPARE(books.value("SELECT count(*) FROM clientesRefData").toInt(), 3);
  }

  void contactCommands() {
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    books.addReference(kBook, "Beta", {"b1"});
    books.addContact(kBook, "Alpha", "Ann", {"1"});
    books.addContact(kBook, "Beta", "Bob", {"2"});
    books.addContact(kBook, "Beta", "Cid", {"3"});
    auto window = openWindow();
    QVERIFY(window);
    // The list is sorted, so index 1 is Beta. Its contacts are Bob and Cid, while Ann belongs to
    // Alpha.
    window->Combo1->setListIndex(1);
    window->Combo1_Click();
    MessageBoxAnswerer answerer;
    // Opens the contact list, replaces its text and inserts. It can be called again after a
    // refusal because it makes the window active and sets the focus anew.
    auto addContact = [&](const QString& name) {
      // Back from a message box, as the desktop makes the window active again.
      QApplication::setActiveWindow(window.get());
      // A focus widget exists only in the active window; without this wait keyTarget() could find
      // none after a message box has closed.
      QVERIFY(QTest::qWaitForWindowActive(window.get()));
      window->Combo2->setFocus();
      press(Qt::Key_F4);
      QTRY_VERIFY(window->blnDropped2);
      window->Combo2->lineEdit()->selectAll();
      type(name);
      press(Qt::Key_Insert, Qt::ControlModifier);
    };

    // Another reference's contact name is no duplicate here.
    addContact("ann");
    // The list sorts without regard to case, so ann stands before Bob, while in the table it is
    // the last row added.
    QCOMPARE(entries(window->Combo2), (QStringList{"ann", "Bob", "Cid"}));
    QCOMPARE(QApplication::focusWidget(), window->Text10);
    // A new contact clears the five contact fields only. Text1 must still show Beta's b1.
    QCOMPARE(texts(window->contactFields()), QStringList(5, QString()));
    QCOMPARE(window->Text1->text(), QStringLiteral("b1"));
    QCOMPARE(contactRows(books).last(), QStringLiteral("Beta|ann"));
    // Limited to Beta, because Alpha has a contact data row of its own whose name differs only in
    // case.
    QCOMPARE(books.column("SELECT com FROM clientesRefComData WHERE ref = 'Beta' AND "
                          "ref10 IS NULL AND ref14 IS NULL"),
             QStringList{"ann"});

    // Differs from Bob in case alone, so it is refused, and the stored Bob is selected together
    // with his number.
    addContact("BOB");
    QCOMPARE(answerer.texts, QStringList{"The value you did try input already exists."});
    QCOMPARE(window->Combo2->currentText(), QStringLiteral("Bob"));
    QCOMPARE(window->Text10->text(), QStringLiteral("2"));
    QVERIFY(window->Combo2->isLocked());

    // Contact names are cut at 50 characters, where reference names keep 100.
    addContact(QString(60, 'c'));
    QCOMPARE(window->Combo2->currentText(), QString(50, 'c'));
    QCOMPARE(contactRows(books).last(), "Beta|" + QString(50, 'c'));

    // Deleting the selected contact shows the next; only its RefCom row goes.
    window->Combo2->setFocus();
    // The order is now ann, Bob, the long c name, Cid. With index 1 deleted, the long name moves
    // into that index and is shown.
    window->Combo2->setListIndex(1);  // Bob
    window->Combo2_Click();
    press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(entries(window->Combo2), (QStringList{"ann", QString(50, 'c'), "Cid"}));
    QCOMPARE(window->Combo2->currentText(), QString(50, 'c'));
    // The contact's data row survives the deletion, as a reference's data does.
    QCOMPARE(books.value("SELECT count(*) FROM clientesRefComData WHERE com = 'Bob'").toInt(), 1);
    // The one message is still the refusal of BOB; cutting a name and deleting a contact say
    // nothing.
    QCOMPARE(answerer.texts.size(), 1);
  }

  void deletingTheOnlyContactKeepsTheReference() {
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1", "a2"});
    books.addContact(kBook, "Alpha", "Ann", {"1", "2"});
    auto window = openWindow();
    QVERIFY(window);
    window->Combo2->setFocus();
    press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(entries(window->Combo2), QStringList{""});
    // Both groups are checked: the five contact fields are blank, while a1 and a2 stay in the
    // reference fields.
    QCOMPARE(texts(window->contactFields()), QStringList(5, QString()));
    QCOMPARE(texts(window->referenceFields()).mid(0, 2), (QStringList{"a1", "a2"}));
    QCOMPARE(entries(window->Combo1), QStringList{"Alpha"});
    QVERIFY(contactRows(books).isEmpty());
  }

  // With no reference to belong to, the contact is dropped silently: the typed text is cleared and
  // no row is written. Unlike a refused name, this brings up no message.
  void noContactWithoutAReference() {
    EngineBooks books(engine());
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    window->Combo2->setFocus();
    press(Qt::Key_F4);
    QTRY_VERIFY(window->blnDropped2);
    type("Ann");
    press(Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(window->Combo2->currentText(), QString());
    QCOMPARE(entries(window->Combo2), QStringList{""});
    QVERIFY(contactRows(books).isEmpty());
    QVERIFY(answerer.texts.isEmpty());
  }

  // Another program holds the file: each command is told, and the list keeps what the file
  // holds.
  void refusedCommandsAreToldAndListKeepsTheFile_data() {
    // The words are also read as instructions: the start chooses add or delete, and the ending
    // chooses the list.
    QTest::addColumn<QString>("command");
    QTest::newRow("add reference") << "add reference";
    QTest::newRow("delete reference") << "delete reference";
    QTest::newRow("add contact") << "add contact";
    QTest::newRow("delete contact") << "delete contact";
  }
  void refusedCommandsAreToldAndListKeepsTheFile() {
    QFETCH(QString, command);
    WIKU_FILE_ONLY("another program holds the file");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    books.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    const bool contact = command.endsWith("contact");
    platform::ComboBox* list = contact ? window->Combo2 : window->Combo1;
    list->setFocus();
    if (command.startsWith("add")) {
      press(Qt::Key_F4);
      QTRY_VERIFY(list->isDroppedDown());
      // The widget's own state and the window's flag are both awaited, since the command depends
      // on the flag and may find it not yet set when the popup is already visible.
      QTRY_VERIFY(contact ? window->blnDropped2 : window->varDropped1);
    }
    // Locked only now, after the window has loaded and the list is open. Locked earlier, loading
    // or opening could meet the refusal before the command under test does.
    WriteLock lock(books.folder().database());
    QVERIFY(lock.locked);
    if (command.startsWith("add")) {
      list->lineEdit()->selectAll();
      type("Zed");
      press(Qt::Key_Insert, Qt::ControlModifier);
    } else {
      press(Qt::Key_Delete, Qt::ControlModifier);
    }
    // One command gives one message, even where it would write to more than one table.
    QCOMPARE(answerer.texts, QStringList{kRefused});
    QCOMPARE(answerer.kinds, QStringList{"103"});
    QCOMPARE(entries(window->Combo1), QStringList{"Alpha"});
    QCOMPARE(entries(window->Combo2), QStringList{"Ann"});
    // The list has gone back from "Zed" to the stored entry, or has kept the entry that was to be
    // deleted.
    QCOMPARE(list->currentText(), contact ? "Ann" : "Alpha");
    QCOMPARE(window->Text1->text(), QStringLiteral("a1"));
    lock.release();
    QCOMPARE(refRows(books), QStringList{"Alpha"});
    QCOMPARE(contactRows(books), QStringList{"Alpha|Ann"});
    // Counting the data rows shows that nothing was half done: a data row left behind by a refused
    // add would make this 2.
    QCOMPARE(books.value("SELECT count(*) FROM clientesRefData").toInt(), 1);
    QCOMPARE(books.value("SELECT count(*) FROM clientesRefComData").toInt(), 1);
  }

  // Edits whose write-back was refused as the list opened are saved before an add clears
  // the fields; while they cannot be, nothing is added.
  void pendingEditsGoBeforeAnAdd() {
    WIKU_FILE_ONLY("another program holds the file");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    // Held by pointer so that reset() can let the file go in the middle of the test, between
    // opening the list and adding.
    auto lock = std::make_unique<WriteLock>(books.folder().database());
    window->Text1->setText("edited");
    window->Combo1->setFocus();
    press(Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    // The first message comes from opening the list, which tries to write back the changed Text1.
    QCOMPARE(answerer.texts, QStringList{kRefused});
    auto addTyped = [&](const QString& name) {
      window->Combo1->lineEdit()->selectAll();
      type(name);
      press(Qt::Key_Insert, Qt::ControlModifier);
    };
    addTyped("Beta");
    // The add tries the save once more and gets the second refusal. It stops there, since clearing
    // the fields for Beta would lose the edit.
    QCOMPARE(answerer.texts, (QStringList{kRefused, kRefused}));
    QCOMPARE(entries(window->Combo1), QStringList{"Alpha"});
    QCOMPARE(window->Text1->text(), QStringLiteral("edited"));

    // Opened again while still refused, and the other program lets go before the add.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->Combo1->setFocus();
    press(Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    // Opening the list tried the save for a third time, so the edit is still regarded as unsaved.
    QCOMPARE(answerer.texts.size(), 3);
    // A name already listed is refused without showing its stored record over the edits.
    addTyped("ALPHA");
    // One more message, not two, although the file is still locked: the duplicate is found before
    // the add tries to save the edit.
    QCOMPARE(answerer.texts.size(), 4);
    QCOMPARE(answerer.texts.last(), QStringLiteral("The value you did try input already exists."));
    QCOMPARE(window->Text1->text(), QStringLiteral("edited"));
    QVERIFY(window->blnDirty);

    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->Combo1->setFocus();
    press(Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    // The fifth message again comes from opening the list; it is the last one, as the lock goes
    // next.
    QCOMPARE(answerer.texts.size(), 5);
    lock.reset();
    // The file is free now, so the same command first saves "edited" to Alpha and then adds Beta,
    // and the message count stays at five.
    addTyped("Beta");
    QCOMPARE(entries(window->Combo1), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(refData(books, "ref1", "Alpha"), QStringLiteral("edited"));
    QCOMPARE(answerer.texts.size(), 5);
  }

  void keysWhileAMessageIsOpenDoNothing() {
    WIKU_FILE_ONLY("keys, no book in play");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    // Set inside the action and checked after it. If no box came up, the action would not run and
    // this would stay false.
    bool modal = false;
    // The action runs while the box is open, which is the only time these keys can be tried
    // against it.
    answerer.setNextAction([&](frmMsgBox& box) {
      modal = QApplication::activeModalWidget() == &box;
      // Keys are sent with and without Ctrl, so that both the commands of the main window and the
      // plain keys are covered, Escape among them.
      for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_F1, Qt::Key_Escape}) {
        QTest::keyClick(&box, key, Qt::ControlModifier);
        QTest::keyClick(&box, key);
      }
      QVERIFY(box.isVisible());  // only OK ends the box
    });
    press(Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    window->Combo1->lineEdit()->selectAll();
    // A duplicate in other case is the simplest way to bring up a message.
    type("ALPHA");
    press(Qt::Key_Insert, Qt::ControlModifier);
    QVERIFY(modal);
    // A command that got through to the window would show up here as a second message, in the rows
    // below, or as an opened help text.
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(entries(window->Combo1), QStringList{"Alpha"});
    QCOMPARE(refRows(books), QStringList{"Alpha"});
    QVERIFY(m_shell.opened.isEmpty());
  }

  void longPasteIsCut() {
    WIKU_FILE_ONLY("keys, no book in play");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha");
    auto window = openWindow();
    QVERIFY(window);
    press(Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    window->Combo1->lineEdit()->selectAll();
    QString text;
    // "wiKu 0" has six characters and is padded to ten, so 1000 pieces make 10000.
    for (int i = 0; i < 1000; ++i) text += QStringLiteral("wiKu %1").arg(i % 10).leftJustified(10);
    QCOMPARE(text.size(), 10000);
    paste(text);
    press(Qt::Key_Insert, Qt::ControlModifier);
    // The first 100 characters are ten pieces, ending in "wiKu 9" and four blanks. The cut comes
    // first and the blanks go afterwards, so 96 characters are stored.
    QCOMPARE(refRows(books), (QStringList{"Alpha", text.left(100).trimmed()}));
    QCOMPARE(entries(window->Combo1), (QStringList{"Alpha", text.left(100).trimmed()}));
  }

  void helpOpensTheTextOfTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("file");  // "" for none
    QTest::newRow("pt, reference list") << "pt"
                                        << "Combo1"
                                        << "help-pt.txt";
    QTest::newRow("uk, contact list") << "uk"
                                      << "Combo2"
                                      << "help-uk.txt";
    QTest::newRow("es, a field") << "es"
                                 << "Text5"
                                 << "help-es.txt";
    QTest::newRow("uk, last field") << "uk"
                                    << "Text14"
                                    << "help-uk.txt";
    // A language without a help text opens nothing and needs no message.
    QTest::newRow("no such language") << "fr"
                                      << "Combo1"
                                      << "";
  }
  void helpOpensTheTextOfTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, control);
    QFETCH(QString, file);
    WIKU_FILE_ONLY("the help texts, no book in play");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha");
    books.addContact(kBook, "Alpha", "Ann");
    auto window = openWindow();
    QVERIFY(window);
    // Changed after the window has opened, so the help key has to read the language at the moment
    // it is pressed.
    modMain::strLanguage = language;
    window->findChild<QWidget*>(control)->setFocus();
    press(Qt::Key_F1);
    // The text is looked for in the folder of the books, and the recorder holds the full path.
    QCOMPARE(m_shell.opened,
             file.isEmpty() ? QStringList{} : QStringList{books.folder().path() + "/" + file});
  }

  // Each command belongs to one state of the drop-down and does nothing in the other.
  void commandsOfTheOtherStateDoNothing() {
    WIKU_FILE_ONLY("keys, no book in play");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha");
    books.addReference(kBook, "Beta");
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    // Pressed while the list is closed, where inserting has no meaning; no row and no message may
    // result.
    press(Qt::Key_Insert, Qt::ControlModifier);
    press(Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    press(Qt::Key_F1);
    // Ctrl+Delete is also an editing key of a line edit, where it deletes up to the end of a word.
    // The open list must keep it from Alpha's text as well as from the row.
    press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Alpha"));  // Delete edited nothing
    QCOMPARE(entries(window->Combo1), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(refRows(books), (QStringList{"Alpha", "Beta"}));
    QVERIFY(m_shell.opened.isEmpty());
    QVERIFY(answerer.texts.isEmpty());
  }

  // Plain Up and Down leave a closed list for a field when they are released, so the Alt forms
  // need their own check that they still open it.
  void openListKeysStillOpenAClosedList_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier);
  }
  void openListKeysStillOpenAClosedList() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WIKU_FILE_ONLY("keys, no book in play");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha");
    books.addContact(kBook, "Alpha", "Ann");
    auto window = openWindow();
    QVERIFY(window);
    for (platform::ComboBox* list : {window->Combo1, window->Combo2}) {
      list->setFocus();
      // Closed means locked and open means unlocked; the test waits for both states because they
      // may change only after events are processed.
      QTRY_VERIFY(list->isLocked());
      press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      QTRY_VERIFY(list->isDroppedDown());
      QTRY_VERIFY(!list->isLocked());
      QVERIFY(keyTarget() == list->view());  // the release did not move the focus on
      // Closed again before the next list is tried, since an open popup would receive the keys
      // meant for it.
      press(Qt::Key_Escape);
      QTRY_VERIFY(!list->isDroppedDown());
    }
  }

  void releasedKeysMoveFromTheLists_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("referenceShown");
    QTest::addColumn<QString>("reached");
    QTest::newRow("Combo1 Up") << "Combo1" << int(Qt::Key_Up) << true << "Text14";
    QTest::newRow("Combo1 Down") << "Combo1" << int(Qt::Key_Down) << true << "Text1";
    QTest::newRow("Combo1 Enter") << "Combo1" << int(Qt::Key_Return) << true << "Text1";
    // With no reference shown there is nothing to fill in, so the key leaves the focus where it
    // is.
    QTest::newRow("Combo1 Up, empty") << "Combo1" << int(Qt::Key_Up) << false << "Combo1";
    QTest::newRow("Combo2 Up") << "Combo2" << int(Qt::Key_Up) << true << "Text9";
    QTest::newRow("Combo2 Down") << "Combo2" << int(Qt::Key_Down) << true << "Text10";
    QTest::newRow("Combo2 Enter") << "Combo2" << int(Qt::Key_Return) << true << "Text10";
    QTest::newRow("Combo2 Down, no reference")
        << "Combo2" << int(Qt::Key_Down) << false << "Combo2";
  }
  void releasedKeysMoveFromTheLists() {
    QFETCH(QString, list);
    QFETCH(int, key);
    QFETCH(bool, referenceShown);
    QFETCH(QString, reached);
    WIKU_FILE_ONLY("keys, no book in play");
    EngineBooks books(engine());
    if (referenceShown) {
      // Text in Text1 and Text10 gives the caret check something to measure, because in an empty
      // field the caret is at 0 anyway.
      books.addReference(kBook, "Alpha", {QString(9, 'x')});
      books.addContact(kBook, "Alpha", "Ann", {QString(5, 'y')});
    }
    auto window = openWindow();
    QVERIFY(window);
    if (!referenceShown) window->Combo2->setEditText("Ann");  // its own text does not count
    window->findChild<QWidget*>(list)->setFocus();
    window->blnListKeys = true;
    press(Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), reached);
    // The cast is null when the focus stayed in a list, and the caret check applies only to a
    // field.
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
      QCOMPARE(field->cursorPosition(), 0);
    // Up and Down would normally step through a combo box, so the entries are checked to be as
    // loaded.
    QCOMPARE(entries(window->Combo1), referenceShown ? QStringList{"Alpha"} : QStringList{""});
  }

  // The release of the key that moved the focus from a field into a list does not move it
  // on; a second press does.
  void keyThatEnteredAListDoesNotLeaveIt_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("list");
    // Where the second press of the same key leads, which is the field on the far side of the
    // list.
    QTest::addColumn<QString>("next");
    QTest::newRow("Up from Text1") << "Text1" << int(Qt::Key_Up) << "Combo1"
                                   << "Text14";
    QTest::newRow("Down from Text9") << "Text9" << int(Qt::Key_Down) << "Combo2"
                                     << "Text10";
    QTest::newRow("Enter from Text14") << "Text14" << int(Qt::Key_Return) << "Combo1"
                                       << "Text1";
    QTest::newRow("Up from Text10") << "Text10" << int(Qt::Key_Up) << "Combo2"
                                    << "Text9";
  }
  void keyThatEnteredAListDoesNotLeaveIt() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(QString, list);
    QFETCH(QString, next);
    WIKU_FILE_ONLY("keys, no book in play");
    EngineBooks books(engine());
    books.addReference(kBook, "Alpha", {"a1"});
    books.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    auto* edit = window->findChild<QLineEdit*>(field);
    edit->setFocus();
    // setText() puts the caret at the end, position 9 here, so a caret at 0 after the key shows
    // that leaving the field moved it back.
    edit->setText("some text");
    // The press goes to the field and moves the focus; press() then sends the release to the list.
    // That release alone must not count as a move.
    press(Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), list);
    QCOMPARE(edit->cursorPosition(), 0);
    press(Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), next);
  }

  void enterWalksTheFieldsWithCaretAtStart() {
    WIKU_FILE_ONLY("keys, no book in play");
    EngineBooks books(engine());
    const QStringList nine{"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
    books.addReference(kBook, "Alpha", nine);
    books.addContact(kBook, "Alpha", "Ann", {"c1", "c2", "c3", "c4", "c5"});
    auto window = openWindow();
    QVERIFY(window);
    // Indexes 0 to 8 are the reference fields and 9 to 13 the contact fields, in the order the
    // keys walk them.
    const QList<QLineEdit*> fields = window->referenceFields() + window->contactFields();
    fields.first()->setFocus();
    for (int i = 1; i < fields.size(); ++i) {
      fields[i - 1]->setCursorPosition(2);
      // Enter and Down take turns, since both must lead to the same next field.
      press(i % 2 ? Qt::Key_Return : Qt::Key_Down);
      // Going from index 8 to 9 passes the contact list, which takes one more key: the first press
      // ends in Combo2, the second goes on to the first contact field.
      if (i == 9) {
        QCOMPARE(QApplication::focusWidget(), window->Combo2);
        press(Qt::Key_Down);
      }
      QTRY_COMPARE(QApplication::focusWidget(), fields[i]);
      QTRY_COMPARE(fields[i]->cursorPosition(), 0);
    }
    // From the last contact field Enter closes the circle and returns to the reference list.
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window->Combo1);
    // Up walks back.
    fields[5]->setFocus();
    // One step back, from index 5 to index 4.
    press(Qt::Key_Up);
    QTRY_COMPARE(QApplication::focusWidget(), fields[4]);
  }

  void withoutAReferenceEnterStaysInTheField() {
    WIKU_FILE_ONLY("keys, no book in play");
    EngineBooks books(engine());
    auto window = openWindow();
    QVERIFY(window);
    window->Text3->setFocus();
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    // A move that must not happen gives nothing to wait for, so a short pause lets a late one show
    // itself before the check.
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), window->Text3);
    // The last reference field is different: Down goes on to the contact list even when no
    // reference is shown.
    window->Text9->setFocus();
    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), window->Combo2);
  }

  // A person who never touches the mouse adds a company with its data and two contacts,
  // deletes one contact, adds a second company and deletes it; the next start shows exactly
  // what they typed.
  void wholeSessionFromTheKeyboard() {
    EngineBooks books(engine());
    // Nine values, one for each reference field in order; the contacts below have five for theirs.
    const QStringList company{"Main St 1", "Porto",        "4000",   "Portugal", "PO 7",
                              "22 000",    "acme.example", "22 001", "retail"};
    const QStringList ann{"555 1", "555 2", "555 3", "ann@acme.example", "boss"};
    const QStringList bob{"666 1", "666 2", "666 3", "bob@acme.example", "clerk"};
    {
      auto window = openWindow();
      QVERIFY(window);
      MessageBoxAnswerer answerer;
      // Works from the keyboard only: Alt+Down opens the list, Backspace empties the text one
      // character at a time, and the focus must already be in the list that is meant.
      auto addName = [&](bool contact, const QString& name) {
        platform::ComboBox* list = contact ? window->Combo2 : window->Combo1;
        press(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(contact ? window->blnDropped2 : window->varDropped1);
        while (!list->currentText().isEmpty()) press(Qt::Key_Backspace);
        type(name);
        press(Qt::Key_Insert, Qt::ControlModifier);
        // The first press has already closed the list and moved the focus to a field, so the
        // second has no open list to act on.
        press(Qt::Key_Insert, Qt::ControlModifier);  // pressed twice: nothing more
      };
      // Enter after each value moves to the next field, and after the last one to the list that
      // follows: Combo2 after nine values, Combo1 after five.
      auto typeFields = [&](const QStringList& values) {
        for (const QString& value : values) {
          type(value);
          press(Qt::Key_Return);
        }
      };

      addName(false, "Acme");
      QCOMPARE(QApplication::focusWidget(), window->Text1);
      typeFields(company);
      QTRY_COMPARE(QApplication::focusWidget(), window->Combo2);
      addName(true, "Ann");
      QCOMPARE(QApplication::focusWidget(), window->Text10);
      typeFields(ann);
      QTRY_COMPARE(QApplication::focusWidget(), window->Combo1);
      press(Qt::Key_Tab, Qt::ShiftModifier);  // back to the last contact field
      // Four presses go from the last contact field to the first, and the fifth enters the contact
      // list.
      for (int i = 0; i < 5; ++i) press(Qt::Key_Up);
      QTRY_COMPARE(QApplication::focusWidget(), window->Combo2);
      addName(true, "Bob");
      typeFields(bob);
      QTRY_COMPARE(QApplication::focusWidget(), window->Combo1);
      press(Qt::Key_Tab, Qt::ShiftModifier);
      for (int i = 0; i < 5; ++i) press(Qt::Key_Up);
      QTRY_COMPARE(QApplication::focusWidget(), window->Combo2);
      QCOMPARE(window->Combo2->currentText(), QStringLiteral("Bob"));
      press(Qt::Key_Delete, Qt::ControlModifier);
      // Bob was the last entry, so the one before him is shown, with Ann's own five values back in
      // the fields.
      QCOMPARE(entries(window->Combo2), QStringList{"Ann"});
      QCOMPARE(texts(window->contactFields()), ann);

      press(Qt::Key_Up);  // into Text9, then on to the reference list
      QTRY_COMPARE(QApplication::focusWidget(), window->Text9);
      // Eight presses lead from Text9 to Text1, and the ninth enters the reference list.
      for (int i = 0; i < 9; ++i) press(Qt::Key_Up);
      QTRY_COMPARE(QApplication::focusWidget(), window->Combo1);
      addName(false, "Brief Ltd");
      QCOMPARE(entries(window->Combo1), (QStringList{"Acme", "Brief Ltd"}));
      // The add left the focus in Text1, so one Up returns to the list, where the new company is
      // still selected and can be deleted.
      press(Qt::Key_Up);
      QCOMPARE(QApplication::focusWidget(), window->Combo1);
      press(Qt::Key_Delete, Qt::ControlModifier);
      QCOMPARE(entries(window->Combo1), QStringList{"Acme"});
      // Nothing in the whole session was refused, the doubled inserts included.
      QVERIFY(answerer.texts.isEmpty());
      window->close();
    }
    // The first window is gone with its block, so what this one shows must have been read from the
    // books.
    auto window = openWindow();
    QVERIFY(window);
    QCOMPARE(entries(window->Combo1), QStringList{"Acme"});
    QCOMPARE(texts(window->referenceFields()), company);
    QCOMPARE(entries(window->Combo2), QStringList{"Ann"});
    QCOMPARE(texts(window->contactFields()), ann);
    // Brief Ltd and Bob have no list rows left, whatever data is kept for them.
    QCOMPARE(refRows(books), QStringList{"Acme"});
    QCOMPARE(contactRows(books), QStringList{"Acme|Ann"});
  }

 private:
  // Shared by the tests of the class, so its record carries over from one to the next until init()
  // clears it.
  testsupport::ShellRecorder m_shell;
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
