#include <QCollator>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringListModel>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "platform/combo_box.h"
#include "platform/data_folder.h"
#include "platform/icons.h"
#include "platform/key_codes.h"
#include "platform/send_keys.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/system_message.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "support/scoped_environment.h"
#include "support/stand_ins.h"

using platform::ComboBox;

namespace {

// A shown, active window holding the given widgets in tab order.
class Window : public QWidget {
 public:
  // The layout makes the window the parent of the widgets, so it deletes them. That is why the
  // tests create them with new and never delete them. Activation is up to the window system and
  // may come later; tests that follow the focus wait for it.
  explicit Window(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QVBoxLayout(this);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    show();
    activateWindow();
  }
};

// down and downShift grow together, so the same index in both belongs to one key press. Releases
// are kept without their shift state.
struct KeyRecord {
  QList<int> down, up, downShift;
};

// Records every key the handlers hear; REPLACE (when not 0) replaces each key-down code.
void recordKeys(QWidget* widget, KeyRecord& record, int replace = 0) {
  // Both handlers hold the record by reference, so it must outlive the last key sent to the
  // widget.
  platform::installKeyHandlers(
      widget,
      [&record, replace](int& code, int shift) {
        // The code is noted before it is replaced, so the record shows the key as it arrived.
        // Writing to the reference is how a handler answers: a changed code withholds the key from
        // the widget.
        record.down.append(code);
        record.downShift.append(shift);
        if (replace) code = replace;
      },
      [&record](int& code, int) { record.up.append(code); });
}

// Restores WIKU_PASSWORD as it was when the test began.
class PasswordEnvironment {
 public:
  PasswordEnvironment()
      : m_wasSet(qEnvironmentVariableIsSet("WIKU_PASSWORD")), m_value(qgetenv("WIKU_PASSWORD")) {}
  // Runs on leaving the test by any return, including the early one of a failed QCOMPARE or
  // QVERIFY.
  ~PasswordEnvironment() {
    if (m_wasSet)
      qputenv("WIKU_PASSWORD", m_value);
    else
      qunsetenv("WIKU_PASSWORD");
  }

 private:
  // qgetenv gives an empty value both for an unset variable and for one set to nothing, so this
  // flag is needed to put the right state back.
  bool m_wasSet;
  QByteArray m_value;
};

// QVERIFY returns from this helper alone: if the file cannot be opened the test is marked as
// failed, but its caller goes on. The file is closed on return, so its content is on disk for the
// code that reads it next.
void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

}  // namespace

class TestPlatform : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the first test. From then on QStandardPaths answers with test
  // locations in place of the person's own.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // An inch has 1440 twips, so at 96 dots per inch a pixel is 1440 / 96 = 15. Pixels are rounded
  // to the nearest, not cut off: in the rectangle 290 / 15 = 19.3 gives 19 and 370 / 15 = 24.7
  // gives 25.
  void twipsAtNinetySixDpi() {
    QCOMPARE(platform::twipsPerPixelX(), 15.0);
    QCOMPARE(platform::twipsPerPixelY(), 15.0);
    QCOMPARE(platform::twipsToPixelsX(5655), 377);
    QCOMPARE(platform::pixelsToTwipsY(420), 6300);
    QCOMPARE(platform::twipsToPixels(290, 370, 5010, 300), QRect(19, 25, 334, 20));
  }

  void outerGeometryReadsBackAsSet() {
    QWidget window;
    platform::setOuterGeometryTwips(&window, 1500, 750, 5655, 6300);
    QCOMPARE(window.pos(), QPoint(100, 50));
    // The twips describe the window with its frame, while QWidget::size() leaves the frame out. So
    // 5655 twips are 377 pixels less a frame on the left and right, and 6300 are 420 less two
    // frames and the caption.
    const int frame = platform::systemMetric(platform::SystemMetric::FrameWidth);
    const int caption = platform::systemMetric(platform::SystemMetric::CaptionHeight);
    QCOMPARE(window.size(), QSize(377 - 2 * frame, 420 - 2 * frame - caption));
    // Equal minimum and maximum mean that setting the geometry also fixes the size.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(platform::outerWidthTwips(&window), 5655);
    QCOMPARE(platform::outerHeightTwips(&window), 6300);

    // Sizes that are no whole number of pixels still read back exactly...
    platform::setOuterGeometryTwips(&window, 1001, 1002, 2003, 2004);
    // Pixels alone could not return this value: 1001 / 15 rounds to 67, and 67 * 15 is 1005. The
    // twips that were set must be remembered beside the pixels.
    QCOMPARE(platform::outerLeftTwips(&window), 1001);
    QCOMPARE(platform::outerTopTwips(&window), 1002);
    QCOMPARE(platform::outerWidthTwips(&window), 2003);
    QCOMPARE(platform::outerHeightTwips(&window), 2004);
    // ...until the window is moved, which is then reported in twips of its pixels.
    window.move(200, 40);
    // The remembered 1001 no longer fits the position, so the answer is worked out anew: 200 * 15
    // = 3000 and 40 * 15 = 600.
    QCOMPARE(platform::outerLeftTwips(&window), 3000);
    QCOMPARE(platform::outerTopTwips(&window), 600);
  }

  void comboFillsAndAddsInOrder() {
    ComboBox combo;
    // Typed text is there beforehand to show that filling the list also empties the edit field and
    // leaves nothing selected, which is index -1.
    combo.setEditText("typed");
    combo.fillSorted({"beta", "Alpha", "gamma", ""});
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.entry(0), QString());
    QCOMPARE(combo.entry(1), "Alpha");
    QCOMPARE(combo.entry(2), "beta");
    QCOMPARE(combo.entry(3), "gamma");
    QCOMPARE(combo.currentText(), QString());
    QCOMPARE(combo.listIndex(), -1);

    // addSorted returns the place where the entry went. After "", "Alpha", "beta" and "gamma" have
    // been filled in, "Beta2" follows "beta" and lands at 3.
    QCOMPARE(combo.addSorted("Beta2"), 3);
    QCOMPARE(combo.addSorted("ALPHA"), 1);  // before "Alpha": equal but for case
    // count() is one past the last entry. Both this index and -1 give an empty text instead of
    // failing.
    QCOMPARE(combo.entry(combo.count()), QString());
    QCOMPARE(combo.entry(-1), QString());

    // "ALPHA" went in at 1 and pushed "Alpha" to 2.
    combo.setListIndex(2);
    QCOMPARE(combo.currentText(), "Alpha");
    combo.setEditText("changed");
    combo.setListIndex(2);  // the same index shows its entry again
    QCOMPARE(combo.currentText(), "Alpha");
    combo.setListIndex(99);  // out of range: nothing changes
    QCOMPARE(combo.listIndex(), 2);

    combo.clearAll();
    QCOMPARE(combo.count(), 0);
    combo.setEditText("new name");
    // QComboBox on its own makes the first entry added to an empty list the current one. Here that
    // must not happen, or adding a name just typed would also select it.
    QCOMPARE(combo.addSorted("new name"), 0);  // the first entry leaves text and index alone
    QCOMPARE(combo.listIndex(), -1);
    QCOMPARE(combo.currentText(), "new name");
  }

  // Alphabetical in every locale: accented letters beside their base letter, case ignored,
  // entries equal but for case in a fixed order.
  void listOrderIsAlphabetical_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // By character code "Ó" (U+00D3) would come after "Z" (U+005A); the list order puts it with
    // the letter O.
    QTest::newRow("accent beside its letter") << "Ótica"
                                              << "Zé";
    QTest::newRow("accent after its plain letter") << "ecole"
                                                   << "école";
    // When the collator sees two texts as equal, their character codes decide: "É" (U+00C9) is
    // lower than "é" (U+00E9).
    QTest::newRow("equal but for case") << "ÉCOLE"
                                        << "école";
    // By character code "B" (66) would come before "a" (97).
    QTest::newRow("case ignored") << "alpha"
                                  << "Beta";
    QTest::newRow("capital first among equals") << "Alpha"
                                                << "alpha";
    QTest::newRow("empty first") << ""
                                 << " ";
    QTest::newRow("start of another") << "Atlantic"
                                      << "Atlantic Trading";
    // By character code the order would be the reverse, as "0" is 48 and ":" is 58.
    QTest::newRow("punctuation before digits") << "1:"
                                               << "10";
  }
  void listOrderIsAlphabetical() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Both directions are checked because sorting and insertion need a consistent order: swapping
    // the arguments must swap the sign, and a text compared with itself must give 0.
    QVERIFY(platform::compareListEntries(before, after) < 0);
    QVERIFY(platform::compareListEntries(after, before) > 0);
    QCOMPARE(platform::compareListEntries(after, after), 0);
  }

  // The quick comparison of ASCII names must give the collator's answer on any mix of text.
  void listOrderAgreesWithTheCollator() {
    // The C locale has no alphabetical rules of its own, so the expected order there is that of US
    // English.
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C
                           ? QLocale(QLocale::English, QLocale::UnitedStates)
                           : system);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The pieces go beyond plain ASCII on purpose. "ch" and "aa" sort as letters of their own in
    // some languages, U+0301 combines with the letter before it, and control characters and
    // punctuation have special weights in a collator.
    const QStringList pieces = {"a",  "A", "b", "c", "h", "ch", "aa", "z",      " ",    "-",
                                "'",  "0", "9", ":", "é", "É",  "Ó",  "\u0301", "\x01", "ß",
                                "\t", "ı", "_", "$", "~", "/",  "\"", "\n",     "@",    "."};
    // The fixed seed makes the same pairs come up in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    const auto text = [&] {
      QString t;
      // Joins 0 to 5 pieces, so empty texts are compared as well.
      for (int n = random.bounded(6); n > 0; --n) t += pieces[random.bounded(pieces.size())];
      return t;
    };
    // A comparison promises just the sign of its result, not its size, so the signs are compared.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (int i = 0; i < 20000; ++i) {
      const QString a = text();
      const QString b = text();
      int expected = collator.compare(a, b);
      // The same tie-break as for entries that are equal but for case. Without it the collator's 0
      // would allow either order.
      if (expected == 0) expected = a.compare(b);
      QVERIFY2(sign(platform::compareListEntries(a, b)) == sign(expected),
               qPrintable(QString("%1 | %2").arg(a, b)));
    }
  }

  // The two ways of filling the list must agree, although one gets the names together and the
  // other one by one. The names include ties such as "Alpha", "alpha" and "ALPHA", where an
  // incomplete order would let the sequence of arrival show through.
  void bulkFillAndInsertionAgree() {
    const QStringList names = {"Zé",    "ótica", "Ótica", "Otica", "oTica",  "école",
                               "ecole", "ÉCOLE", "Alpha", "alpha", "ALPHA",  "Ærø",
                               "aa",    "ab",    "chata", "hora",  "o'Neil", "O Neil",
                               "10",    "1:",    "Ünal",  "Unal",  "straße", "strasse"};
    ComboBox bulk;
    bulk.fillSorted(names);
    ComboBox oneByOne;
    for (const QString& name : names) oneByOne.addSorted(name);
    QStringList bulkEntries, addedEntries;
    for (int i = 0; i < bulk.count(); ++i) bulkEntries << bulk.entry(i);
    for (int i = 0; i < oneByOne.count(); ++i) addedEntries << oneByOne.entry(i);
    QCOMPARE(addedEntries, bulkEntries);
    // Agreement alone would also hold if both ways used the same wrong order, so one pair is
    // checked against the alphabet.
    QVERIFY(bulkEntries.indexOf("Ótica") < bulkEntries.indexOf("Zé"));
  }

  void comboLockBlocksSelectionChanges_data() {
    QTest::addColumn<bool>("locked");
    QTest::newRow("locked") << true;
    QTest::newRow("unlocked") << false;
  }
  void comboLockBlocksSelectionChanges() {
    QFETCH(bool, locked);
    auto* combo = new ComboBox;
    Window window{combo};
    combo->fillSorted({"a", "b", "c", "d"});
    combo->setListIndex(1);
    combo->setLocked(locked);
    combo->setFocus();

    // Unlocked, Down moves from "b" to "c" and the letters are appended, which gives "cxy".
    // Locked, neither the key nor the typing changes anything.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->listIndex(), locked ? 1 : 2);
    QTest::keyClicks(combo, "xy");
    QCOMPARE(combo->currentText(), locked ? "b" : "cxy");

    // The lock stops the person, not the program: setListIndex still works, and it gives the wheel
    // a known starting point.
    combo->setListIndex(1);
    // An angle of -120 is one notch of the wheel towards the user, which moves an unlocked list
    // one entry down.
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QCOMPARE(combo->listIndex(), locked ? 1 : 2);
  }

  void comboOpensAfterDropDownEvenWhenLocked() {
    auto* combo = new ComboBox;
    Window window{combo};
    combo->fillSorted({"a", "b", "c"});
    combo->setLocked(true);
    // Starts as true so that the test also fails when dropDown is never raised. The handler notes
    // whether the list was already open at that moment, and it must not have been.
    bool openAtDropDown = true;
    connect(combo, &ComboBox::dropDown, this, [&] { openAtDropDown = combo->isDroppedDown(); });

    // The style is asked where the arrow lies, since its place differs between styles. The option
    // must say that the combo is editable, because the style may lay out an editable one
    // differently.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
    QTRY_VERIFY(combo->isDroppedDown());
    QVERIFY(!openAtDropDown);

    combo->hidePopup();
    QTRY_VERIFY(!combo->isDroppedDown());
  }

  void comboPickRaisesPicked() {
    auto* combo = new ComboBox;
    Window window{combo};
    combo->fillSorted({"a", "b", "c"});
    QSignalSpy picked(combo, &ComboBox::picked);
    combo->showPopup();
    QTRY_VERIFY(combo->isDroppedDown());
    // This moves the highlight in the open list to the third entry. The pick itself comes with
    // Return, which closes the list and raises picked once with index 2.
    combo->view()->setCurrentIndex(combo->model()->index(2, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_VERIFY(!combo->isDroppedDown());
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.first().first().toInt(), 2);
  }

  void comboDroppedHeightHolds() {
    auto* combo = new ComboBox;
    Window window{combo};
    QStringList names;
    // Numbers are padded to two digits so that the sorted order is also the numeric one. Fifty
    // entries are more than the height set below can show.
    for (int i = 0; i < 50; ++i) names.append(QString("name %1").arg(i, 2, 10, QChar('0')));
    combo->fillSorted(names);
    combo->setDroppedHeightPixels(150);
    combo->showPopup();
    QTRY_VERIFY(combo->isDroppedDown());
    const int popupHeight = combo->view()->window()->height();
    // The dropped height covers the combo and its list together: with a combo 25 pixels high the
    // list may take at most 125.
    QVERIFY2(combo->height() + popupHeight <= 150, qPrintable(QString::number(popupHeight)));
    // The lower bound keeps a list that has collapsed to almost nothing from passing.
    QVERIFY(popupHeight > 150 / 2);
  }

  // The shift value is a sum of 1 for Shift, 2 for Ctrl and 4 for Alt, so Ctrl+Shift gives 3 and
  // Ctrl+Alt gives 6. Letters have the code of their capital, with or without Shift, and both
  // Enter keys share 13.
  void keyHandlersHearCodesAndShift_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    const int none = Qt::NoModifier;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 13 << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << none << 13 << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 27 << 0;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 33 << 0;
    QTest::newRow("End") << int(Qt::Key_End) << none << 35 << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << 36 << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 37 << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 40 << 0;
    QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << 45 << 2;
    QTest::newRow("Ctrl+Shift+Delete")
        << int(Qt::Key_Delete) << int(Qt::ControlModifier | Qt::ShiftModifier) << 46 << 3;
    QTest::newRow("Shift+A") << int(Qt::Key_A) << int(Qt::ShiftModifier) << 65 << 1;
    QTest::newRow("Ctrl+Alt+X") << int(Qt::Key_X) << int(Qt::ControlModifier | Qt::AltModifier)
                                << 88 << 6;
    QTest::newRow("7") << int(Qt::Key_7) << none << 55 << 0;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 112 << 0;
    QTest::newRow("F12") << int(Qt::Key_F12) << none << 123 << 0;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 8 << 0;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 32 << 0;
  }
  void keyHandlersHearCodesAndShift() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QFETCH(int, shift);
    QLineEdit edit;
    KeyRecord record;
    recordKeys(&edit, record);
    QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The modifier keys themselves come first, as key presses of their own.
    QVERIFY(!record.down.isEmpty());
    // Looking at the last press skips those of the modifiers. Releases come in the opposite order,
    // so the code is just looked for among them.
    QCOMPARE(record.down.last(), code);
    QCOMPARE(record.downShift.last(), shift);
    QVERIFY(record.up.contains(code));
  }

  void replacedCodeWithholdsKeyButNotText() {
    QLineEdit edit("abcd");
    KeyRecord record;
    // The 2 differs from the code of any key sent here, so each key counts as replaced.
    recordKeys(&edit, record, 2);
    edit.setCursorPosition(2);
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End})
      QTest::keyClick(&edit, key);
    QCOMPARE(edit.text(), "abcd");
    QCOMPARE(edit.cursorPosition(), 2);
    // Letters still arrive although their code was replaced: at position 2, "abcd" becomes
    // "abxYcd". Backspace gets through as well and takes away the "Y".
    QTest::keyClicks(&edit, "xY");
    QCOMPARE(edit.text(), "abxYcd");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), "abxcd");
    // A command key with Ctrl is withheld even when its event carries the letter's text.
    edit.selectAll();
    // With the whole text selected, a cut that got through would leave the field empty.
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.text(), "abxcd");
  }

  void comboKeysReachHandlersOnce() {
    auto* combo = new ComboBox;
    Window window{combo};
    combo->fillSorted({"a", "b", "c"});
    combo->setListIndex(0);
    KeyRecord record;
    recordKeys(combo, record, 2);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->listIndex(), 0);  // withheld although the list is not locked
    // Key events can pass between a combo and its line edit. Whichever of the two gets the key,
    // the handler must hear it once, so the two Down keys and the Q leave exactly three codes.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
    QCOMPARE(combo->listIndex(), 0);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Q);
    QCOMPARE(record.down, (QList<int>{40, 40, 81}));
    QCOMPARE(combo->currentText(), "aq");

    // With the drop-down open its list has the keys; the handlers still hear them.
    combo->showPopup();
    QTRY_VERIFY(combo->isDroppedDown());
    record.down.clear();
    // Keys sent to the open list edit the text field: "aq" grows to "aqrs" and Backspace leaves
    // "aqr". In the record, 17 is the Ctrl key pressed ahead of Insert.
    QTest::keyClicks(combo->view(), "rs");
    QTest::keyClick(combo->view(), Qt::Key_Backspace);
    QCOMPARE(combo->currentText(), "aqr");
    QTest::keyClick(combo->view(), Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(record.down, (QList<int>{82, 83, 8, 17, 45}));
    QCOMPARE(record.downShift.last(), 2);
  }

  void tabReachesNoHandler() {
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    Window window{first, second};
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    KeyRecord record;
    // Both fields write to one record, so a Tab pressed in one field and released in the other
    // would show up too.
    recordKeys(first, record);
    recordKeys(second, record);
    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QCOMPARE(record.down, QList<int>{16});  // the Shift key itself, not the Tab
    QCOMPARE(record.up, QList<int>{16});
  }

  void sentKeysMoveFocusThenCaret() {
    auto* first = new QLineEdit("one");
    auto* combo = new ComboBox;
    auto* last = new QLineEdit("three");
    Window window{first, combo, last};
    QVERIFY(QTest::qWaitForWindowActive(&window));
    combo->setEditText("two");
    first->setFocus();

    // These calls queue their keys and return at once. Home must take effect after Tab has moved
    // the focus, so that it reaches the combo and not the first field.
    platform::sendTab();
    platform::sendHome();
    QCOMPARE(QApplication::focusWidget(), first);  // queued, not yet done
    QTRY_COMPARE(QApplication::focusWidget(), combo);
    QTRY_COMPARE(combo->lineEdit()->cursorPosition(), 0);

    platform::sendTab();
    platform::sendHome();
    QTRY_COMPARE(QApplication::focusWidget(), last);
    QTRY_COMPARE(last->cursorPosition(), 0);
    // QLineEdit selects its whole text when Tab brings the focus, and Home has to clear that
    // selection again.
    QVERIFY(!last->hasSelectedText());

    last->end(false);
    platform::sendBackTab();
    QTRY_COMPARE(QApplication::focusWidget(), combo);
  }

  // Checks the form day, month, year with dots between. The month may be any text without a dot,
  // while day and year are compared with the current date.
  void todayText() {
    const QString text = platform::todayText();
    QVERIFY2(QRegularExpression("^\\d\\d\\.[^.]+\\.\\d{4}$").match(text).hasMatch(),
             qPrintable(text));
    const QDate today = QDate::currentDate();
    QVERIFY(text.startsWith(today.toString("dd.")));
    QVERIFY(text.endsWith(today.toString(".yyyy")));
  }

  void resetFileAttributes() {
    QTemporaryDir dir;
    const QString file = dir.filePath("wiKu.mdb");
    writeFile(file, "x");
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    // 0 reports success, and the owner can write to the file again afterwards. A file that does
    // not exist gives 53, as the last check shows.
    QCOMPARE(platform::resetFileAttributes(file), 0);
    QVERIFY(QFile::permissions(file) & QFile::WriteOwner);
    QCOMPARE(platform::resetFileAttributes(dir.filePath("output.txt")), 53);
  }

  // A stand-in takes the service's place while it lives; stand-ins nest.
  void standInsTakeAndGiveBackTheirPlace() {
    QCOMPARE(platform::programFolder(), QCoreApplication::applicationDirPath());
    {
      testsupport::ProgramFolderAt outer("/tmp/elsewhere");
      {
        testsupport::ProgramFolderAt inner("/tmp/inner");
        QCOMPARE(platform::programFolder(), "/tmp/inner");
      }
      QCOMPARE(platform::programFolder(), "/tmp/elsewhere");
    }
    QCOMPARE(platform::programFolder(), QCoreApplication::applicationDirPath());

    {
      testsupport::ShellRecorder shell;
      // The recorder notes the address, so no mail program is started by the test.
      QVERIFY(platform::shell().open("mailto:someone@example.org"));
      QCOMPARE(shell.opened, QStringList{"mailto:someone@example.org"});
      QCOMPARE(&platform::shell(), &shell);
    }
    // The service used by default has no name here, so the check is that its type is no longer the
    // recorder's.
    QVERIFY(dynamic_cast<testsupport::ShellRecorder*>(&platform::shell()) == nullptr);

    testsupport::SystemMessageRecorder messages;
    // The recorder joins title and text with a bar. The line break inside the message must arrive
    // unchanged.
    platform::systemMessage("wiKu", "line one\r\nline two", platform::MessageIcon::Critical);
    QCOMPARE(messages.messages, QStringList{"wiKu|line one\r\nline two"});
  }

  void installationSettingsRead() {
    QTemporaryDir dir;
    // The file holds the awkward cases: blanks around the equals sign are dropped, blanks inside
    // quotes are kept, and a comma stays part of the text. QSettings by itself would split an
    // unquoted value at the comma into a list.
    writeFile(dir.filePath("wiKu.ini"),
              "; comment\n[Maker]\nMail = maker@example.org\nNotice=Made in Porto, Portugal\n"
              "Credit=\"  quoted  \"\n[Output]\nPrinter=pdf:/tmp/out.pdf\n");
    testsupport::ProgramFolderAt placed(dir.path());
    const platform::InstallationSettings settings = platform::installationSettings();
    QCOMPARE(settings.makerMail, "maker@example.org");
    QCOMPARE(settings.notice, "Made in Porto, Portugal");
    QCOMPARE(settings.credit, "  quoted  ");
    QCOMPARE(settings.printer, "pdf:/tmp/out.pdf");
  }

  void databasePassword_data() {
    QTest::addColumn<QVariant>("environment");  // null: not set
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    const int ownerOnly = int(QFile::ReadOwner | QFile::WriteOwner);
    const int readableByAll = ownerOnly | int(QFile::ReadGroup | QFile::ReadOther);
    QTest::newRow("environment wins") << QVariant("from env") << ownerOnly << "from env";
    // A variable that is set but empty is an answer of its own, so the password in the file is not
    // used.
    QTest::newRow("empty environment means none") << QVariant("") << ownerOnly << "";
    QTest::newRow("owner-only file") << QVariant() << ownerOnly << "from ini";
    // The file does hold a password, but one that group and others may read is treated as if there
    // were none.
    QTest::newRow("file others may read") << QVariant() << readableByAll << "";
  }
  void databasePassword() {
    QFETCH(QVariant, environment);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    // Declared before the variable is changed, so that it saves the state from before the test.
    PasswordEnvironment restore;
    QTemporaryDir dir;
    const QString ini = dir.filePath("wiKu.ini");
    writeFile(ini, "[Database]\nPassword=from ini\n");
    QVERIFY(QFile::setPermissions(ini, QFile::Permissions(mode)));
    testsupport::ProgramFolderAt placed(dir.path());
    if (environment.isNull())
      qunsetenv("WIKU_PASSWORD");
    else
      qputenv("WIKU_PASSWORD", environment.toString().toUtf8());
    QCOMPARE(platform::databasePassword(), expected);
    // Read once, it is gone: programs started later do not inherit it.
    QVERIFY(!qEnvironmentVariableIsSet("WIKU_PASSWORD"));
  }

  void personDataFolder_data() {
    QTest::addColumn<QString>("xdgDataHome");  // null: unset
    QTest::addColumn<QString>("expected");     // "~" for the home folder
    QTest::newRow("unset") << QString() << "~/.local/share/wiKu";
    QTest::newRow("empty") << ""
                           << "~/.local/share/wiKu";
    QTest::newRow("relative, so ignored") << "data"
                                          << "~/.local/share/wiKu";
    // The trailing slash must not be doubled when the folder name is added.
    QTest::newRow("absolute") << "/srv/people/ana/"
                              << "/srv/people/ana/wiKu";
  }
  void personDataFolder() {
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);
    // Takes effect until the end of the test. A null text removes the variable, an empty one sets
    // it to nothing, and the table has a row for each.
    testsupport::ScopedEnvironment xdg("XDG_DATA_HOME", xdgDataHome);
    expected.replace("~", QDir::homePath());
    QCOMPARE(platform::personDataFolder(), expected);
  }

  // The program folder is the data folder when it holds wiKu.mdb or when no installation lies
  // around it; else the person's folder is, with the installation's settings beneath theirs.
  void dataFolders_data() {
    QTest::addColumn<bool>("database");      // the program folder holds wiKu.mdb
    QTest::addColumn<bool>("installation");  // PREFIX/share/wiku lies around it
    QTest::addColumn<bool>("installed");
    QTest::newRow("portable folder") << true << false << false;
    QTest::newRow("portable folder within an installation") << true << true << false;
    QTest::newRow("installed") << false << true << true;
    QTest::newRow("neither: the start-up says the file is missing") << false << false << false;
  }
  void dataFolders() {
    QFETCH(bool, database);
    QFETCH(bool, installation);
    QFETCH(bool, installed);
    QTemporaryDir dir;
    const QString program = dir.filePath("bin");
    // The installation's folder is worked out from the program's alone: DIR/bin leads to
    // DIR/share/wiku, whether or not that exists yet.
    const QString shared = platform::installationFolder(program);
    QCOMPARE(shared, dir.filePath("share/wiku"));
    QVERIFY(QDir().mkpath(program));
    // An empty file is enough, since what counts is that wiKu.mdb is there and not what it holds.
    if (database) writeFile(program + "/wiKu.mdb", "");
    if (installation) QVERIFY(QDir().mkpath(shared));
    testsupport::ScopedEnvironment xdg("XDG_DATA_HOME", dir.filePath("data"));

    const platform::DataFolders folders = platform::dataFolders(program);
    QCOMPARE(folders.installed, installed);
    QCOMPARE(folders.data, installed ? dir.filePath("data/wiKu") : program);
    QCOMPARE(folders.shared, installed ? shared : program);
    QCOMPARE(folders.database(), folders.data + "/wiKu.mdb");
    // The order is part of the result: the installation's file comes first and the person's last,
    // so that the later one can override the earlier.
    const QStringList settings = installed
                                     ? QStringList{shared + "/wiKu.ini", folders.data + "/wiKu.ini"}
                                     : QStringList{program + "/wiKu.ini"};
    QCOMPARE(folders.settingsFiles(), settings);
  }

  void makePrivateFolder() {
    QTemporaryDir dir;
    const QFile::Permissions ownerAlone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // The outer folder is opened to group and others first. This shows that the new folders do not
    // take over its rights, and that a folder which was already there keeps its own.
    QVERIFY(QFile::setPermissions(dir.path(), ownerAlone | others));
    // An empty text means success. A failure is reported as a message.
    QCOMPARE(platform::makePrivateFolder(dir.filePath("a/b/c")), QString());
    // The folders made on the way are closed to others as well, not just the innermost.
    for (const char* made : {"a", "a/b", "a/b/c"})
      QCOMPARE(QFile::permissions(dir.filePath(made)) & ~QFile::Permissions(0x0F00), ownerAlone);
    QCOMPARE(QFile::permissions(dir.path()) & ~QFile::Permissions(0x0F00), ownerAlone | others);
    QCOMPARE(platform::makePrivateFolder(dir.filePath("a/b/c")), QString());  // there already

    writeFile(dir.filePath("a/file"), "x");
    // The message names the part of the path that stands in the way, "a/file", and not the whole
    // path asked for.
    QCOMPARE(platform::makePrivateFolder(dir.filePath("a/file/d")),
             dir.filePath("a/file") + " is a file, not a folder");
    QVERIFY(!QFileInfo::exists(dir.filePath("a/file/d")));
  }

  // An installed program takes the password from the settings file that sets it last, and
  // only while its owner alone may read that file.
  void installedPassword_data() {
    QTest::addColumn<QByteArray>("installationSettings");
    QTest::addColumn<QByteArray>("personSettings");  // empty: no file
    QTest::addColumn<QString>("expected");
    QTest::newRow("the person's own") << QByteArray("[Maker]\nMail=m@example.org\n")
                                      << QByteArray("[Database]\nPassword=mine\n") << "mine";
    QTest::newRow("the installation's, which all may read")
        << QByteArray("[Database]\nPassword=everyone\n") << QByteArray() << "";
    // An empty password in the person's file still counts as setting it, so the installation's is
    // not used in its place.
    QTest::newRow("the person's empty one wins") << QByteArray("[Database]\nPassword=everyone\n")
                                                 << QByteArray("[Database]\nPassword=\n") << "";
  }
  void installedPassword() {
    QFETCH(QByteArray, installationSettings);
    QFETCH(QByteArray, personSettings);
    QFETCH(QString, expected);
    PasswordEnvironment restore;
    // The environment would win over both files, so the variable must be gone before the password
    // is read.
    qunsetenv("WIKU_PASSWORD");
    QTemporaryDir dir;
    const QString program = dir.filePath("bin");
    const QString shared = platform::installationFolder(program);
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(shared) &&
            QDir().mkpath(dir.filePath("data/wiKu")));
    writeFile(shared + "/wiKu.ini", installationSettings);
    // The rights are set explicitly, because those of a new file depend on the umask of whoever
    // runs the test.
    QVERIFY(QFile::setPermissions(shared + "/wiKu.ini", QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ReadGroup | QFile::ReadOther));
    const QString own = dir.filePath("data/wiKu/wiKu.ini");
    if (!personSettings.isEmpty()) {
      writeFile(own, personSettings);
      QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner));
    }
    testsupport::ScopedEnvironment xdg("XDG_DATA_HOME", dir.filePath("data"));
    testsupport::ProgramFolderAt placed(program);
    QCOMPARE(platform::databasePassword(), expected);
    // The limit on who may read the file concerns the password alone: the maker's mail still comes
    // from the installation's file that is open to others.
    QCOMPARE(platform::installationSettings().makerMail,
             installationSettings.contains("Mail") ? "m@example.org" : "");
  }

  void userSettingReadsSection() {
    const QString application = "wiKuPlatformTest";
    {
      // The inner block ends the life of this QSettings, which writes its values to disk before
      // userSetting reads them.
      QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
      settings.setValue("frmWiku_Settings/FormLeft", "1200");
    }
    QCOMPARE(platform::userSetting(application, "frmWiku_Settings", "FormLeft", "0"), "1200");
    // FormTop was never stored, so the given default comes back.
    QCOMPARE(platform::userSetting(application, "frmWiku_Settings", "FormTop", "75"), "75");
    // Removes the stored values, so that a later run does not start with them.
    QSettings(QSettings::IniFormat, QSettings::UserScope, application).clear();
  }

  void iconsAreDrawn() {
    // 100 and 106 lie just outside the range 101 to 105 that has drawings. A number without one
    // gives a null pixmap.
    QVERIFY(!platform::hasIcon(100));
    QVERIFY(!platform::hasIcon(106));
    QVERIFY(platform::iconPixmap(106).isNull());
    for (int resource = 101; resource <= 105; ++resource) {
      QVERIFY(platform::hasIcon(resource));
      const QImage image = platform::iconPixmap(resource).toImage();
      QCOMPARE(image.size(), QSize(32, 32));
      // The middle pixel must be at least partly opaque, which tells a drawing from an empty image
      // of the right size.
      QVERIFY2(qAlpha(image.pixel(16, 16)) > 0, qPrintable(QString::number(resource)));
      // The window icon is drawn at the size asked for, transparent around the drawing.
      const QImage windowIcon = platform::icon(resource).pixmap(48).toImage();
      QCOMPARE(windowIcon.size(), QSize(48, 48));
      QVERIFY(qAlpha(windowIcon.pixel(24, 24)) > 0);
      QCOMPARE(qAlpha(windowIcon.pixel(0, 0)), 0);
    }
  }
};

// Creates a QApplication, which the widgets, focus and style calls above need.
QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
