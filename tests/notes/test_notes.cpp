// The notes window over a real main window and real books (the file, and a server where the
// notes are in play): layout, the notes row, storing on the close box, the key rules of the box
// and the refusals of the store. The clipboard the program reads is a recorder.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "store/statements.h"
#include "support/clipboard_recorder.h"
#include "support/engine_books.h"
#include "support/file_lock.h"
#include "support/message_box_answerer.h"
#include "windows/main/frmWiku.h"
#include "windows/notes/frmMemo.h"

using testsupport::EngineBooks;

namespace {

// The queries below spell out the table name clientesRefMemo, so they must change along with this
// name.
const QString kBook = QStringLiteral("clientes");

using Lock = testsupport::FileLock;

}  // namespace

// Qt Test runs init before and cleanup after each test function and each of its data rows, so a
// case starts from fresh books in which ACME has no notes yet.
class TestNotes : public QObject {
  Q_OBJECT

 private slots:
  // Rows added here go into Qt Test's global table: a test runs once per row, and a test with rows
  // of its own runs once per combination.
  void initTestCase_data() { testsupport::addEngineRows(); }
  void init();
  void cleanup();

  void layout();
  void firstOpeningCreatesRow();
  void storedOnCloseBoxOnly_data();
  void storedOnCloseBoxOnly();
  void referenceFoundIgnoringCase();
  void noListedReferenceStaysLocked();
  void selectionKeys();
  void pasteInsertsPlainText();
  void largePasteStored();
  void formattingNotStored();
  void refusedWriteKeepsWindowOpen_data();
  void refusedWriteKeepsWindowOpen();
  void unreadableNotesStayLocked();

 private:
  // The main window on the folder's database, and the notes window opened over it.
  frmMemo* openNotes();
  QString storedNotes() const;

  // Members are destroyed in reverse order, so the notes window goes before the main window it was
  // built on, and both go before the books.
  std::unique_ptr<EngineBooks> m_books;
  std::unique_ptr<frmWiku> m_main;
  std::unique_ptr<frmMemo> m_notes;
  testsupport::ClipboardRecorder m_clipboard;
  testsupport::MessageBoxAnswerer m_messages;
};

// Adds the reference ACME but no notes row: a test that wants one calls addNotes before openNotes,
// and the others see what opening creates.
void TestNotes::init() {
  WIKU_REQUIRE_ENGINE();
  m_books = std::make_unique<EngineBooks>(testsupport::currentEngine());
  m_books->setSettings(1000, 800, kBook);
  // Start-up creates the notes tables in a file; a server's books are made with them.
  if (!m_books->isServer())
    for (const QString& statement : store::memoTableCreation()) m_books->exec(statement);
  m_books->addReference(kBook, "ACME");
  modMain::strLanguage = "uk";
  catalogue::fillCatalogue("uk", "");
  // The recorder and the answerer live as long as the test object, so what one case left in them
  // is dropped before the next compares texts exactly.
  m_clipboard.content.clear();
  m_messages.texts.clear();
  QStandardPaths::setTestModeEnabled(true);
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("wiKu")).clear();
}

// Windows go first and the books last, so no window outlives what it works on. Resetting a pointer
// that a case never filled does nothing.
void TestNotes::cleanup() {
  m_notes.reset();
  m_main.reset();
  m_books.reset();
}

// Keeps a main window the test has already built, so a test can choose the reference or take a
// lock first. The window belongs to m_notes and lives until cleanup. Null means a window was not
// exposed in time, which callers must check.
frmMemo* TestNotes::openNotes() {
  if (!m_main) {
    m_main = std::make_unique<frmWiku>();
    m_main->show();
    if (!QTest::qWaitForWindowExposed(m_main.get())) return nullptr;
  }
  m_notes = std::make_unique<frmMemo>(*m_main);
  m_notes->show();
  if (!QTest::qWaitForWindowExposed(m_notes.get())) return nullptr;
  return m_notes.get();
}

// Reads the table directly, past the windows, and for ACME only.
QString TestNotes::storedNotes() const {
  return m_books->value("SELECT ref15 FROM clientesRefMemo WHERE ref = 'ACME'");
}

void TestNotes::layout() {
  WIKU_FILE_ONLY("layout, no book in play");
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  QCOMPARE(notes->windowTitle(), QStringLiteral("Notes"));
  QVERIFY(!notes->windowIcon().isNull());
  QVERIFY(notes->windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(!(notes->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  // Over the main window's fields, from the first field caption to the notes caption.
  const int pixelX = qCeil(platform::twipsPerPixelX());
  const int pixelY = qCeil(platform::twipsPerPixelY());
  const int expectedLeft = platform::outerLeftTwips(m_main.get()) + modMain::lngFrameWidth + 290;
  const int expectedTop = platform::outerTopTwips(m_main.get()) + modMain::lngCaptionHeight + 820;
  QVERIFY(qAbs(platform::outerLeftTwips(notes) - expectedLeft) <= pixelX);
  QVERIFY(qAbs(platform::outerTopTwips(notes) - expectedTop) <= pixelY);
  QVERIFY(qAbs(platform::outerWidthTwips(notes) - 5010) <= pixelX);
  QVERIFY(qAbs(platform::outerHeightTwips(notes) - (4470 + modMain::lngFrameHeight)) <= 2 * pixelY);
  const QRect box = notes->RichTextBox1->geometry();
  // Only the corner is compared, so the width and height passed are zero.
  QCOMPARE(box.topLeft(), platform::twipsToPixels(100, 10, 0, 0).topLeft());
  QCOMPARE(notes->RichTextBox1->palette().color(QPalette::Base), QColor(200, 200, 200));
  QCOMPARE(notes->palette().color(QPalette::Window), QColor(200, 200, 200));
}

// Opening alone writes a row holding one space, while the box stays empty and is not dirty.
// Closing untouched must neither add a second row nor replace the space with the empty text.
void TestNotes::firstOpeningCreatesRow() {
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  QCOMPARE(storedNotes(), QString(" "));
  QCOMPARE(notes->RichTextBox1->toPlainText(), QString());
  QVERIFY(!notes->RichTextBox1->isReadOnly());
  QVERIFY(!notes->blnMemoDirty);
  notes->close();
  QVERIFY(!notes->isVisible());
  QCOMPARE(m_books->value("SELECT count(*) FROM clientesRefMemo").toInt(), 1);
  QCOMPARE(storedNotes(), QString(" "));
}

// BEFORE has three states: an invalid variant for no row, a null string for a row holding Null,
// and a text. Typed text goes at the end, so "call" and " back" give "call back" through the close
// box, and Escape leaves "call".
void TestNotes::storedOnCloseBoxOnly_data() {
  QTest::addColumn<QVariant>("before");  // invalid: no row yet
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("escape");
  QTest::addColumn<QVariant>("after");
  QTest::newRow("new row, typed, close box") << QVariant() << "word" << false << QVariant("word");
  QTest::newRow("new row, typed, Escape") << QVariant() << "word" << true << QVariant(" ");
  QTest::newRow("blank reopened, close box") << QVariant(" ") << "" << false << QVariant(" ");
  QTest::newRow("note, typed, close box")
      << QVariant("call") << " back" << false << QVariant("call back");
  QTest::newRow("note, typed, Escape") << QVariant("call") << " back" << true << QVariant("call");
  // The box shows LF where the table holds CR LF: "one\r\ntwo" is shown as "one\ntwo", and the
  // close box turns it back.
  QTest::newRow("two lines, CR LF stored")
      << QVariant("one\r\ntwo") << "!" << false << QVariant("one\r\ntwo!");
  QTest::newRow("Null shows as empty")
      << QVariant(QMetaType(QMetaType::QString)) << "x" << false << QVariant("x");
  QTest::newRow("quotes, tab, right-to-left, emoji")
      << QVariant("O'Brien \"x\"\t") << "مرحبا 😀" << false << QVariant("O'Brien \"x\"\tمرحبا 😀");
}

void TestNotes::storedOnCloseBoxOnly() {
  QFETCH(QVariant, before);
  QFETCH(QString, typed);
  QFETCH(bool, escape);
  QFETCH(QVariant, after);
  // A null string is still a valid variant, so it gets a row, with nullopt as its notes; only the
  // invalid variant adds none.
  if (before.isValid())
    m_books->addNotes(kBook, "ACME",
                      before.isNull() ? std::nullopt : std::optional<QString>(before.toString()));
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  QCOMPARE(notes->RichTextBox1->toPlainText(), before.toString().replace("\r\n", "\n"));
  // The caret has to be moved to the end, or the typed text would land in front of the note.
  QTest::keyClick(notes->RichTextBox1, Qt::Key_End, Qt::ControlModifier);
  // One key event carrying the whole text: it holds characters no test keyboard has.
  if (!typed.isEmpty())
    QTest::sendKeyEvent(QTest::Click, notes->RichTextBox1, Qt::Key_unknown, typed, Qt::NoModifier);
  // Both ways out hide the window, but only close() writes the text. After Escape a new row still
  // holds the space that opening gave it.
  if (escape)
    QTest::keyClick(notes->RichTextBox1, Qt::Key_Escape);
  else
    notes->close();
  QVERIFY(!notes->isVisible());
  QCOMPARE(storedNotes(), after.toString());
}

// The main window is built here so that "acme" is in the list's edit field before the notes open;
// openNotes then uses this window. The row is stored under ACME.
void TestNotes::referenceFoundIgnoringCase() {
  m_books->addNotes(kBook, "ACME", "hello");
  m_main = std::make_unique<frmWiku>();
  m_main->show();
  m_main->Combo1->setEditText("acme");
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  QCOMPARE(notes->RichTextBox1->toPlainText(), QStringLiteral("hello"));
  QVERIFY(!notes->RichTextBox1->isReadOnly());
}

// Without a listed reference the box takes no keys and opening creates no row, unlike the first
// opening for ACME.
void TestNotes::noListedReferenceStaysLocked() {
  m_main = std::make_unique<frmWiku>();
  m_main->show();
  m_main->Combo1->setEditText("nobody");
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  QVERIFY(notes->RichTextBox1->isReadOnly());
  QTest::keyClicks(notes->RichTextBox1, "typed");
  notes->close();
  // Closing only hides the window, since m_notes still owns it, so the box can be read afterwards.
  QCOMPARE(notes->RichTextBox1->toPlainText(), QString());
  QCOMPARE(m_books->value("SELECT count(*) FROM clientesRefMemo").toInt(), 0);
}

// While text is selected, Ctrl+V, Home and Return do nothing, whereas Ctrl+C, Delete and typed
// characters work as usual.
void TestNotes::selectionKeys() {
  WIKU_FILE_ONLY("keys, no book in play");
  m_books->addNotes(kBook, "ACME", "one two");
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  QTextEdit* box = notes->RichTextBox1;
  m_clipboard.content = "pasted";
  // Positions 4 to 7 cover "two" in "one two".
  const auto selectTwo = [box] {
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
  };
  selectTwo();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Home);
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(box->toPlainText(), QStringLiteral("one two"));
  // Copying goes to the application's clipboard, not to the recorder that feeds Ctrl+V. Clearing
  // it first proves that "two" comes from this copy, and so that the selection survived Home.
  QApplication::clipboard()->clear();
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("two"));
  QTest::keyClick(box, Qt::Key_Delete);
  QCOMPARE(box->toPlainText(), QStringLiteral("one "));
  // Without a selection, Ctrl+V inserts at the caret.
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(box->toPlainText(), QStringLiteral("one pasted"));
  // A typed character still replaces a selection.
  selectTwo();
  // Positions 4 to 7 now cover "pas" in "one pasted", so "ted" remains after the x.
  QTest::keyClick(box, Qt::Key_X);
  QCOMPARE(box->toPlainText(), QStringLiteral("one xted"));
}

// Markup on the clipboard goes in as plain characters at the caret, between a and b, and its line
// break is stored as CR LF.
void TestNotes::pasteInsertsPlainText() {
  m_books->addNotes(kBook, "ACME", "ab");
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  QTextEdit* box = notes->RichTextBox1;
  QTextCursor cursor = box->textCursor();
  cursor.setPosition(1);
  box->setTextCursor(cursor);
  m_clipboard.content = "<b>x</b>\nline";
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(box->toPlainText(), QStringLiteral("a<b>x</b>\nlineb"));
  QCOMPARE(box->currentCharFormat().font().family(), QStringLiteral("Arial"));
  QVERIFY(!box->currentCharFormat().font().bold());
  notes->close();
  QCOMPARE(storedNotes(), QString("a<b>x</b>\r\nlineb"));
}

void TestNotes::largePasteStored() {
  m_books->addNotes(kBook, "ACME", " ");
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  // Lines of 100 characters are added until the size reaches 1,048,576, which takes 10,486 lines
  // or 1,048,600 characters.
  QString megabyte;
  while (megabyte.size() < 1024 * 1024) megabyte += QString(99, 'n') + '\n';
  m_clipboard.content = megabyte;
  QTest::keyClick(notes->RichTextBox1, Qt::Key_V, Qt::ControlModifier);
  notes->close();
  // The caret was at the start, so the space that was in the row ends up behind the pasted text.
  QCOMPARE(storedNotes(), QString(megabyte).replace("\n", "\r\n") + " ");
}

void TestNotes::formattingNotStored() {
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  notes->RichTextBox1->textCursor().insertHtml("<b>bold</b> <i style='color:red'>red</i>");
  notes->close();
  QCOMPARE(storedNotes(), QString("bold red"));
}

void TestNotes::refusedWriteKeepsWindowOpen_data() {
  QTest::addColumn<bool>("vanished");
  QTest::newRow("store locked") << false;
  QTest::newRow("row deleted meanwhile") << true;
}

// A refused write must give one message and leave the window open with its text, whichever way the
// store refuses.
void TestNotes::refusedWriteKeepsWindowOpen() {
  QFETCH(bool, vanished);
  if (!vanished) WIKU_FILE_ONLY("another program holds the file");
  frmMemo* notes = openNotes();
  QVERIFY(notes);
  QTest::keyClicks(notes->RichTextBox1, "keep me");
  // Declared outside the branch so that the lock lasts until it is released below.
  std::unique_ptr<Lock> lock;
  if (vanished) {
    m_books->exec("DELETE FROM clientesRefMemo");
  } else {
    // BEGIN IMMEDIATE takes SQLite's write lock, so the write on closing is refused.
    lock = std::make_unique<Lock>(m_books->folder().database(), "BEGIN IMMEDIATE");
    QVERIFY(lock->locked);
  }
  notes->close();
  QCOMPARE(m_messages.texts, QStringList{"The changes could not be saved."});
  QVERIFY(notes->isVisible());
  QCOMPARE(notes->RichTextBox1->toPlainText(), QStringLiteral("keep me"));
  // Releasing the lock lets a second close store the same text; a deleted row would still be gone.
  if (vanished) return;
  lock.reset();
  notes->close();
  QVERIFY(!notes->isVisible());
  QCOMPARE(storedNotes(), QString("keep me"));
}

// The main window is built before the lock is taken, so the notes are what fails to be read.
void TestNotes::unreadableNotesStayLocked() {
  WIKU_FILE_ONLY("another program holds the file");
  m_books->addNotes(kBook, "ACME", "secret plan");
  m_main = std::make_unique<frmWiku>();
  m_main->show();
  {
    // Outside WAL mode, BEGIN EXCLUSIVE keeps readers out too. The lock ends with this block, so
    // that storedNotes can read again and show that closing the locked box left the row alone.
    Lock lock(m_books->folder().database(), "BEGIN EXCLUSIVE");
    QVERIFY(lock.locked);
    QVERIFY(openNotes());
    QCOMPARE(m_messages.texts, QStringList{"The notes could not be read."});
    QVERIFY(m_notes->RichTextBox1->isReadOnly());
    m_notes->close();
  }
  QCOMPARE(storedNotes(), QString("secret plan"));
}

QTEST_MAIN(TestNotes)
#include "test_notes.moc"
