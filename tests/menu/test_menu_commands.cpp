// The menu's commands run from the real menu over a real main window and real books (the file,
// and a server where a book is in play): the book switch, the clipboard copies, the
// mailing-list file and the version message. The shell and the clipboard are recorders.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "common/modal_watch.h"
#include "platform/window_frame.h"
#include "store/statements.h"
#include "support/clipboard_recorder.h"
#include "support/engine_books.h"
#include "support/file_lock.h"
#include "support/message_box_answerer.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"
#include "windows/main/main_window_host.h"
#include "windows/menu/frmWmenu.h"

using testsupport::EngineBooks;

namespace {

// Runs menu entries the way a user does and checks what they leave behind in the books, the output
// file, the clipboard, the shell and the message boxes. A test fills m_books, opens the main
// window with openMain() and calls runEntry(), which returns only after the menu and whatever the
// command opened have closed. Books and settings must be in place before openMain(), since the
// window reads them as it opens. The recorders outlive the single test, so init() empties them,
// while the books are made anew each time.
const QString kCustomers = QStringLiteral("clientes");
// The book names also begin the names of their tables, such as clientesRefCom and
// fornecedoresRefData.
const QString kSuppliers = QStringLiteral("fornecedores");

QStringList entries(const platform::ComboBox* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->entry(i);
  return names;
}

// The marker text keeps a file that cannot be opened apart from an empty one when contents are
// compared.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

using WriteLock = testsupport::FileLock;

}  // namespace

class TestMenuCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Global data: each test function runs once per engine row, and within that once for each of its
  // own rows.
  void initTestCase_data() { testsupport::addEngineRows(); }
  void init();
  void cleanup();

  void clipboardCopies_data();
  void clipboardCopies();
  void mailingList_data();
  void mailingList();
  void mailingListNotWritten_data();
  void mailingListNotWritten();
  void switchTwiceReturns();
  void switchWritesNothingAcrossBooks();
  void switchFromUnusualSettings_data();
  void switchFromUnusualSettings();
  void switchStopsWhenRefused();
  void notesOpenFromMenu();
  void versionMessage_data();
  void versionMessage();

 private:
  void useLanguage(const QString& language);
  frmWiku* openMain();
  // Double-clicks the main window's date label, which opens the menu modally, then entry
  // NUMBER from inside the menu's loop, after BEFORE has run there. Each further modal window
  // is noted in m_modals and closed (message boxes by m_messages, which keeps their texts).
  void runEntry(int number, const std::function<void()>& before = {});

  std::unique_ptr<EngineBooks> m_books;
  testsupport::ShellRecorder m_shell;
  testsupport::ClipboardRecorder m_clipboard;
  testsupport::MessageBoxAnswerer m_messages;
  // Object names of the modal windows that runEntry() met besides the menu, message boxes
  // included, in the order they appeared.
  QStringList m_modals;
};

// The opener is set once for all tests and is what the main window calls when its date label is
// double-clicked. exec() keeps the menu on the stack and blocks until it is closed, so runEntry()
// can rely on the menu being finished when its own double-click returns. Test mode keeps
// QStandardPaths away from the user's real folders.
void TestMenuCommands::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  frmWiku::setMenuOpener([](frmWiku& main) {
    frmWmenu menu(main);
    menu.exec();
  });
}

void TestMenuCommands::init() {
  WIKU_REQUIRE_ENGINE();
  m_books = std::make_unique<EngineBooks>(testsupport::currentEngine());
  m_books->setSettings(1000, 800, kCustomers);
  // Start-up creates the notes tables in a file; a server's books are made with them.
  if (!m_books->isServer())
    for (const QString& statement : store::memoTableCreation()) m_books->exec(statement);
  // The language is global state that some tests change, so each test starts again from English.
  useLanguage("uk");
  m_shell.opened.clear();
  m_clipboard.content.clear();
  m_clipboard.operations.clear();
  m_modals.clear();
  m_messages.texts.clear();
  m_messages.kinds.clear();
  // Drops user settings stored under this name, so that none carry over from an earlier test.
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("wiKu")).clear();
}

void TestMenuCommands::cleanup() {
  if (frmWiku* main = mainhost::current()) main->close();
  QTest::qWait(0);  // destroys the closed and the replaced windows
  // Only now, when the windows that work on these books are gone.
  m_books.reset();
}

// Sets the global language and the catalogue together, so that the two agree. Call it before
// openMain(), so that the windows are built with the new texts. The second catalogue argument
// comes back as the third line of the version message.
void TestMenuCommands::useLanguage(const QString& language) {
  modMain::strLanguage = language;
  catalogue::fillCatalogue(language, "maker@wiku.example");
}

// Returns null when the window does not become active in time, so callers check the result before
// going on.
frmWiku* TestMenuCommands::openMain() {
  frmWiku* main = mainhost::open();
  if (!QTest::qWaitForWindowActive(main)) return nullptr;
  return main;
}

// The nested calls run in this order: the double-click on Label1 opens the menu modally, the watch
// sees it and sets a timer, the timer fires in the menu's loop and double-clicks the entry, and
// the command then runs to its end inside that click. The watch captures by reference, which holds
// because all of this happens before the function returns.
void TestMenuCommands::runEntry(int number, const std::function<void()>& before) {
  ModalWatch watch([&](QWidget* window) {
    if (auto* menu = qobject_cast<frmWmenu*>(window)) {
      // From a timer of its own, so the watch sees the windows the command opens.
      QTimer::singleShot(0, menu, [menu, number, before] {
        if (before) before();
        QTest::mouseDClick(menu->findChild<QLabel*>(QStringLiteral("Label%1").arg(number)),
                           Qt::LeftButton);
      });
      // The menu is left open here; closing it is the command's work.
      return;
    }
    m_modals << window->objectName();
    // Message boxes are left to m_messages, which has to read their text before they close.
    if (!qobject_cast<frmMsgBox*>(window)) ModalWatch::dismiss(window);
  });
  QTest::mouseDClick(mainhost::current()->Label1, Qt::LeftButton);
  // Nothing modal may remain, or the next step of the test would be blocked by it.
  QVERIFY(!QApplication::activeModalWidget());
}

void TestMenuCommands::clipboardCopies_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<int>("entry");
  QTest::addColumn<QStringList>("reference");  // ref1 .. ref6
  QTest::addColumn<QString>("contact");
  QTest::addColumn<QString>("expected");

  // Here ref4 and ref5, the town line and number of the post office box, are empty.
  const QStringList street{"Rua A 1", "Porto", "4000-001", "", "", "Portugal"};
  const QStringList box{"Rua A 1", "Porto", "4000-001", "4001-901 Porto", "1234", "Portugal"};
  const QString streetBlock =
      "ACME\r\nAtt.Ana Silva\r\nRua A 1\r\nPorto\r\n4000-001\r\nPortugal\r\n";
  QTest::newRow("postal, no box") << "uk" << 2 << street << "Ana Silva" << streetBlock;
  QTest::newRow("address, no box") << "uk" << 3 << street << "Ana Silva" << streetBlock;
  // With a box, the postal copy replaces ref1 to ref3 by the box number from ref5 and the line
  // from ref4. The leading blanks belong to the English text; the Spanish one has none.
  QTest::newRow("postal, box, English")
      << "uk" << 2 << box << "Ana Silva"
      << "ACME\r\nAtt.Ana Silva\r\n  Po Box 1234\r\n4001-901 Porto\r\nPortugal\r\n";
  QTest::newRow("postal, box, Spanish")
      << "es" << 2 << box << "Ana Silva"
      << "ACME\r\nAtt.Ana Silva\r\nApartado 1234\r\n4001-901 Porto\r\nPortugal\r\n";
  // The address copy keeps to the street even when a box is present, so it equals the block
  // without one.
  QTest::newRow("address, box") << "uk" << 3 << box << "Ana Silva" << streetBlock;
  // Without a contact the whole attention line is left out, not written as an empty line.
  QTest::newRow("no contacts") << "pt" << 2 << street << ""
                               << "ACME\r\nRua A 1\r\nPorto\r\n4000-001\r\nPortugal\r\n";
}

void TestMenuCommands::clipboardCopies() {
  QFETCH(QString, language);
  QFETCH(int, entry);
  QFETCH(QStringList, reference);
  QFETCH(QString, contact);
  QFETCH(QString, expected);
  useLanguage(language);
  m_books->addReference(kCustomers, "ACME", reference);
  if (!contact.isEmpty()) m_books->addContact(kCustomers, "ACME", contact);
  QVERIFY(openMain());
  runEntry(entry);
  // Compares the complete sequence: one clear, then one set, and nothing else.
  QCOMPARE(m_clipboard.operations, (QStringList{"clear", "set:" + expected}));
}

void TestMenuCommands::mailingList_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QByteArray>("expected");
  const QByteArray hyphens(40, '-');
  // Addresses come sorted, so the blank one stands first. Duplicates stay, and text is written as
  // UTF-8: the ë becomes the bytes c3 ab. An empty line ends the list.
  QTest::newRow("customers")
      << kCustomers
      << "Customers\r\n" + hyphens +
             "\r\n  \r\nann@x.pt\r\nann@x.pt\r\nzo\xc3\xab@\xc3\xbc.pt\r\n\r\n";
  QTest::newRow("suppliers") << kSuppliers << "Suppliers\r\n" + hyphens + "\r\nsup@x.pt\r\n\r\n";
  // Table names ignore case, so this reads the customers, but no title belongs to it.
  QTest::newRow("book named in other case")
      << "Clientes" << QByteArray("  \r\nann@x.pt\r\nann@x.pt\r\nzo\xc3\xab@\xc3\xbc.pt\r\n\r\n");
  // No title and no addresses remain, only the closing empty line.
  QTest::newRow("unknown book") << "neither" << QByteArray("\r\n");
}

void TestMenuCommands::mailingList() {
  QFETCH(QString, source);
  QFETCH(QByteArray, expected);
  m_books->setSettings(1000, 800, source);
  m_books->addReference(kCustomers, "ACME");
  // The apostrophe would end a quoted SQL text early if the name were put into a statement
  // unescaped.
  m_books->addReference(kCustomers, "O'Brien");
  // The fourth value is the one that the mailing list prints.
  m_books->addContact(kCustomers, "ACME", "Ana", {"", "", "", "ann@x.pt"});
  m_books->addContact(kCustomers, "O'Brien", "Ann", {"", "", "", "ann@x.pt"});
  // Two blanks are not an empty value, so this one is listed, while the empty and the Null address
  // below are left out.
  m_books->addContact(kCustomers, "O'Brien", "Blank", {"", "", "", "  "});
  m_books->addContact(kCustomers, "O'Brien", "Zoë", {"", "", "", "zoë@ü.pt"});
  m_books->addContact(kCustomers, "ACME", "Empty", {"", "", "", ""});
  m_books->addContact(kCustomers, "ACME", "Null");
  // A contact removed from its list keeps its data row, and is not listed.
  m_books->addContact(kCustomers, "ACME", "Gone", {"", "", "", "gone@x.pt"});
  m_books->exec("DELETE FROM clientesRefCom WHERE com = 'Gone'");
  m_books->addReference(kSuppliers, "Parts Lda");
  m_books->addContact(kSuppliers, "Parts Lda", "Sam", {"", "", "", "sup@x.pt"});
  QVERIFY(openMain());
  runEntry(5);
  const QString file = m_books->folder().path() + "/output.txt";
  QCOMPARE(readAll(file), expected);
  // The finished file is handed to the shell exactly once.
  QCOMPARE(m_shell.opened, QStringList{file});
  QVERIFY(m_messages.texts.isEmpty());
}

void TestMenuCommands::mailingListNotWritten_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("obstacle");
  QTest::addColumn<QString>("sentence");
  QTest::newRow("read-only") << "uk"
                             << "read-only"
                             << "The mailing list could not be written to";
  QTest::newRow("a folder, Portuguese") << "pt"
                                        << "folder"
                                        << "Não foi possível escrever a lista de mailing em";
}

void TestMenuCommands::mailingListNotWritten() {
  QFETCH(QString, language);
  QFETCH(QString, obstacle);
  QFETCH(QString, sentence);
  WIKU_FILE_ONLY("what stops the output file, no book in play");
  useLanguage(language);
  m_books->addReference(kCustomers, "ACME");
  m_books->addContact(kCustomers, "ACME", "Ana", {"", "", "", "ana@x.pt"});
  const QString file = m_books->folder().path() + "/output.txt";
  QVERIFY(openMain());
  if (obstacle == "read-only") {
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old list\r\n");
    old.close();
    // The old content must survive the refused write, which is checked after the command has run.
    QFile::setPermissions(file, QFile::ReadOwner);
  } else {
    // remove() fails for a missing file, so this step counts on output.txt being there once the
    // main window is open.
    QVERIFY(QFile::remove(file));
    // A folder of the same name cannot be opened for writing as a file.
    QVERIFY(QDir(m_books->folder().path()).mkdir("output.txt"));
  }
  runEntry(5);
  QCOMPARE(m_messages.texts, QStringList{sentence + "\n" + file});
  QVERIFY(m_shell.opened.isEmpty());
  if (obstacle == "read-only") QCOMPARE(readAll(file), QByteArray("old list\r\n"));
  // Gives the write permission back so the folder can be cleared away; Windows does not delete a
  // read-only file.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void TestMenuCommands::switchTwiceReturns() {
  // Added out of order, so that the list Alpha, Beta proves sorting and not just the order of
  // entry.
  m_books->addReference(kCustomers, "Beta");
  m_books->addReference(kCustomers, "Alpha");
  m_books->addReference(kSuppliers, "Parts Lda", {"p1"});
  m_books->addReference(kSuppliers, "Bolts");
  // Becomes null when the window is destroyed, which is how the test sees that the old window
  // really went away.
  QPointer<frmWiku> customers = openMain();
  QVERIFY(customers);
  // Remembered so that both replacement windows can be checked to open where the first one stood.
  const QPoint place(platform::outerLeftTwips(customers), platform::outerTopTwips(customers));

  runEntry(1);
  frmWiku* suppliers = mainhost::current();
  QVERIFY(suppliers && suppliers != customers);
  QVERIFY(suppliers->isVisible());
  QCOMPARE(suppliers->windowTitle(), QStringLiteral("Suppliers"));
  QCOMPARE(entries(suppliers->Combo1), (QStringList{"Bolts", "Parts Lda"}));
  QCOMPARE(suppliers->Combo1->currentText(), QStringLiteral("Bolts"));
  QCOMPARE(QPoint(platform::outerLeftTwips(suppliers), platform::outerTopTwips(suppliers)), place);
  // The switch is also saved in the settings, not only shown.
  QCOMPARE(m_books->settings().activeBook, kSuppliers);
  QTRY_VERIFY(!customers);  // the old window is gone once its double-click has ended
  QTRY_COMPARE(QApplication::focusWidget(), suppliers->Combo1);

  runEntry(1);
  frmWiku* again = mainhost::current();
  QCOMPARE(again->windowTitle(), QStringLiteral("Customers"));
  QCOMPARE(entries(again->Combo1), (QStringList{"Alpha", "Beta"}));
  QCOMPARE(QPoint(platform::outerLeftTwips(again), platform::outerTopTwips(again)), place);
  QCOMPARE(m_books->settings().activeBook, kCustomers);
  QVERIFY(m_messages.texts.isEmpty());
}

// While the menu is open the lists' timer shows the record again and marks it as changed;
// nothing of the customer ACME may land in the supplier ACME.
void TestMenuCommands::switchWritesNothingAcrossBooks() {
  // Both books hold the same reference and contact names, so a write sent to the wrong book would
  // find a matching row and change it.
  m_books->addReference(kCustomers, "ACME", {"customer street"});
  m_books->addContact(kCustomers, "ACME", "Ana", {"111"});
  m_books->addReference(kSuppliers, "ACME", {"supplier street"});
  m_books->addContact(kSuppliers, "ACME", "Ana", {"999"});
  frmWiku* main = openMain();
  QVERIFY(main);
  // Waits inside the menu's loop until the record is marked as changed, so the switch starts in
  // the very state that could cause a write.
  runEntry(1, [main] { QTRY_VERIFY(main->blnDirty); });
  QCOMPARE(mainhost::current()->Text1->text(), QStringLiteral("supplier street"));
  // Closed before the tables are read, so that anything written on closing is covered too.
  mainhost::current()->close();
  // Needs no WHERE clause, as each of the tables read here holds a single record.
  const auto stored = [this](const QString& table, const QString& column) {
    return m_books->value(QString("SELECT %1 FROM %2").arg(column, table));
  };
  QCOMPARE(stored("fornecedoresRefData", "ref1"), QStringLiteral("supplier street"));
  QCOMPARE(stored("fornecedoresRefComData", "ref10"), QStringLiteral("999"));
  QCOMPARE(stored("clientesRefData", "ref1"), QStringLiteral("customer street"));
  QCOMPARE(stored("clientesRefComData", "ref10"), QStringLiteral("111"));
}

void TestMenuCommands::switchFromUnusualSettings_data() {
  QTest::addColumn<QString>("settings");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("reference");
  // The name matches neither book, and the switch then leads to the customers.
  QTest::newRow("neither book") << "UPDATE abcSystem SET wiKuSource = 'neither'"
                                << "Customers"
                                << "Alpha";
  // With no row to read, the book in modMain::strSource stays in force. That is the customers, so
  // the switch leads to the suppliers.
  QTest::newRow("no settings row") << "DELETE FROM abcSystem"
                                   << "Suppliers"
                                   << "Bolts";
}

void TestMenuCommands::switchFromUnusualSettings() {
  QFETCH(QString, settings);
  QFETCH(QString, caption);
  QFETCH(QString, reference);
  m_books->addReference(kCustomers, "Alpha");
  m_books->addReference(kSuppliers, "Bolts");
  m_books->exec(settings);
  modMain::strSource = kCustomers;  // as the program's previous main window left it
  QVERIFY(openMain());
  runEntry(1);
  QCOMPARE(mainhost::current()->windowTitle(), caption);
  QCOMPARE(mainhost::current()->Combo1->currentText(), reference);
  QVERIFY(m_messages.texts.isEmpty());
}

void TestMenuCommands::switchStopsWhenRefused() {
  WIKU_FILE_ONLY("another program holds the file");
  m_books->addReference(kCustomers, "Alpha", {"a1"});
  m_books->addReference(kSuppliers, "Bolts");
  frmWiku* main = openMain();
  QVERIFY(main);
  // Taken only after the main window has opened, so that it is the switch that meets the lock.
  WriteLock lock(m_books->folder().database());
  QVERIFY(lock.locked);
  runEntry(1);
  QCOMPARE(m_messages.texts, QStringList{"The changes could not be saved."});
  QCOMPARE(m_messages.kinds, QStringList{"103"});
  // A refused switch changes nothing: the same window stays, with its book, its record and the
  // saved setting.
  QCOMPARE(mainhost::current(), main);
  QVERIFY(main->isVisible());
  QCOMPARE(modMain::strSource, kCustomers);
  QCOMPARE(main->Combo1->currentText(), QStringLiteral("Alpha"));
  QCOMPARE(m_books->settings().activeBook, kCustomers);
}

void TestMenuCommands::notesOpenFromMenu() {
  m_books->addReference(kCustomers, "ACME");
  m_books->addNotes(kCustomers, "ACME", "call back");
  QVERIFY(openMain());
  QString shownNotes;
  bool menuGone = false;
  // A watch of its own instead of runEntry(), because the notes window has to be examined before
  // it is dismissed.
  ModalWatch watch([&](QWidget* window) {
    if (auto* menu = qobject_cast<frmWmenu*>(window)) {
      QTimer::singleShot(0, menu, [menu] {
        QTest::mouseDClick(menu->findChild<QLabel*>("Label7"), Qt::LeftButton);
      });
      return;
    }
    if (auto* box = window->findChild<QTextEdit*>("RichTextBox1")) {
      shownNotes = box->toPlainText();
      // The command still runs inside the menu's event handling, so the menu object may well exist
      // at this point. What counts is that no menu is visible while the notes are shown.
      menuGone = true;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<frmWmenu*>(top) && top->isVisible()) menuGone = false;
    }
    ModalWatch::dismiss(window);
  });
  QTest::mouseDClick(mainhost::current()->Label1, Qt::LeftButton);
  // Exactly two modal windows appear, the menu and then the notes.
  QCOMPARE(watch.shown.size(), 2);
  QCOMPARE(watch.shown.last(), QStringLiteral("frmMemo"));
  QCOMPARE(shownNotes, QStringLiteral("call back"));
  QVERIFY(menuGone);
}

void TestMenuCommands::versionMessage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("version");
  QTest::newRow("Portuguese") << "pt"
                              << "versão 4.35";
  QTest::newRow("English") << "uk"
                           << "version 4.35";
  QTest::newRow("Spanish") << "es"
                           << "versión 4.35";
}

void TestMenuCommands::versionMessage() {
  QFETCH(QString, language);
  QFETCH(QString, version);
  WIKU_FILE_ONLY("the installation's texts, no book in play");
  useLanguage(language);
  QFile ini(m_books->folder().path() + "/wiKu.ini");
  QVERIFY(ini.open(QIODevice::WriteOnly));
  // The apostrophe and the ampersand must reach the message unchanged.
  ini.write("[Maker]\nNotice=Made by O'Neil & Sons\n");
  ini.close();
  // Replaces the top of 800 from init() by 2000, which the expected top of the box below is worked
  // out from.
  m_books->setSettings(1000, 2000, kCustomers);
  QVERIFY(openMain());
  runEntry(8);
  QCOMPARE(m_messages.kinds, QStringList{"104"});
  QCOMPARE(m_messages.texts,
           QStringList{"Software wiKu\nMade by O'Neil & Sons\nmaker@wiku.example\n" + version +
                       " x 2004\n95/98/2000/NT/ME/XP"});
  // The buffer keeps CR LF line ends, while the box shows the same text with LF alone.
  QCOMPARE(modMain::strBuffer, QString(m_messages.texts.first()).replace("\n", "\r\n"));
  QCOMPARE(modMsgBox::strMsgKind, QStringLiteral("104"));
  // These globals keep the measures of the last box after it has closed, so they can still be read
  // here.
  QCOMPARE(modMsgBox::intMsgTextWidth, qint16(1900));
  QCOMPARE(modMsgBox::intMsgTextHeight, qint16(1110));
  QCOMPARE(modMsgBox::intMsgWidth, qint16(3600));
  QCOMPARE(modMsgBox::intMsgHeight, qint16(2710));
  QCOMPARE(modMsgBox::intMsgButtonTop, qint16(1610));
  QCOMPARE(modMsgBox::intMsgButtonLeft, qint16(1500));
  // (5655 - 3600) / 2 + 1000 = 2027.5 goes to the even 2028; (6300 - 2710) / 2 + 2000 = 3795.
  const frmWiku* main = mainhost::current();
  // The expected place holds only for a main window of exactly 5655 by 6300 twips. Its outer size
  // in whole pixels may differ from that, so each direction is checked only when its measure fits.
  if (platform::outerWidthTwips(main) == 5655) QCOMPARE(modMsgBox::intMsgLeft, qint16(2028));
  if (platform::outerHeightTwips(main) == 6300) QCOMPARE(modMsgBox::intMsgTop, qint16(3795));
}

QTEST_MAIN(TestMenuCommands)
#include "test_menu_commands.moc"
