// The menu window over a real main window and a real database file.
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "common/modal_watch.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "support/clipboard_recorder.h"
#include "support/printer_recorder.h"
#include "support/program_folder.h"
#include "windows/main/frmWiku.h"
#include "windows/main/main_window_host.h"
#include "windows/menu/frmWmenu.h"

namespace {

// Sends mouse and key events to a shown frmWmenu and checks its layout, captions, highlighting and
// ways of closing. Tests call openMenu() first, because entry(), okButton(), moveTo() and
// highlighted() all work through m_menu. Highlighting is judged only by the labels' background
// colours, white for the highlighted entry and grey for the others. After a test the menu goes
// first, then the main window it was built over, then the program folder.
const QColor kGrey(200, 200, 200);
const QColor kWhite(255, 255, 255);

// The palette holds a colour even when the widget does not paint it. Without autoFillBackground
// the result is therefore an invalid QColor, which equals neither kGrey nor kWhite and makes
// highlighted() return -2.
QColor background(const QWidget* widget) {
  return widget->autoFillBackground() ? widget->palette().color(widget->backgroundRole())
                                      : QColor();
}

}  // namespace

class TestMenu : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void layout();
  void captions_data();
  void captions();
  void openedCentredBelowMain();
  void highlight_data();
  void highlight();
  void singleClickRunsNothing();
  void doubleClickCloses_data();
  void doubleClickCloses();
  void keys_data();
  void keys();
  void closesOnlyThroughOkOrCommand();
  void focusLeavesPicture();

 private:
  // Opens the main window and the menu over it, both shown.
  void openMenu();
  QLabel* entry(int number) const;
  QPushButton* okButton() const;
  // The pointer moved to (X, Y) twips of the menu's client area.
  void moveTo(int xTwips, int yTwips);
  // The number of the highlighted entry, 0 for none; fails on more than one.
  int highlighted() const;

  testsupport::PrinterRecorder m_printer;  // the printouts print nowhere
  std::unique_ptr<testsupport::ProgramFolder> m_folder;
  // Not owned here. A command may replace this window, so cleanup() asks mainhost::current()
  // instead of using this pointer.
  frmWiku* m_main = nullptr;  // the host's main window
  std::unique_ptr<frmWmenu> m_menu;
  // What the commands hand to the desktop stays here.
  testsupport::ShellRecorder m_shell;
  testsupport::ClipboardRecorder m_clipboard;
};

// Runs before each data row as well, so no row sees the folder of another. The language is the one
// whose texts captions_data() lists.
void TestMenu::init() {
  m_folder = std::make_unique<testsupport::ProgramFolder>("uk");
  catalogue::fillCatalogue("uk", "");
}

void TestMenu::cleanup() {
  m_menu.reset();
  // Closing destroys it (and a window a command replaced).
  if (frmWiku* main = mainhost::current()) main->close();
  // Lets the event loop carry out the deferred destruction while the program folder still exists.
  QTest::qWait(0);
  m_folder.reset();
}

// Uses show() rather than exec(), so control comes back to the test, which can then send events
// and inspect the menu.
void TestMenu::openMenu() {
  m_main = mainhost::open();
  QVERIFY(QTest::qWaitForWindowExposed(m_main));
  m_menu = std::make_unique<frmWmenu>(*m_main);
  m_menu->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_menu.get()));
}

// Looks the label up by object name and gives null when there is none, which layout() checks
// before using the result.
QLabel* TestMenu::entry(int number) const {
  return m_menu->findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
}

QPushButton* TestMenu::okButton() const {
  return m_menu->findChild<QPushButton*>(QStringLiteral("Command1"));
}

void TestMenu::moveTo(int xTwips, int yTwips) {
  // Through the window, so the event reaches whatever lies under the pointer.
  QTest::mouseMove(m_menu->windowHandle(),
                   QPoint(platform::twipsToPixelsX(xTwips), platform::twipsToPixelsY(yTwips)));
}

// Returns an error as a negative number, since a QtTest check macro cannot be used in a function
// that returns int. No test expects a negative number, so the caller's QCOMPARE fails.
int TestMenu::highlighted() const {
  int found = 0;
  for (int number = 1; number <= frmWmenu::kEntryCount; ++number) {
    const QColor color = background(entry(number));
    if (color == kWhite) {
      if (found != 0) qWarning("entries %d and %d both highlighted", found, number);
      // Once -1, the value stays -1: a third white entry finds it non-zero and sets it again, so
      // it cannot turn back into an entry number.
      found = found == 0 ? number : -1;
    } else if (color != kGrey) {
      qWarning("entry %d has neither colour", number);
      return -2;
    }
  }
  return found;
}

void TestMenu::layout() {
  openMenu();
  QCOMPARE(m_menu->windowTitle(), QStringLiteral("  Menu"));
  QVERIFY(!(m_menu->windowFlags() & Qt::WindowCloseButtonHint));
  QCOMPARE(background(m_menu.get()), kGrey);
  for (int number = 1; number <= frmWmenu::kEntryCount; ++number) {
    QLabel* label = entry(number);
    QVERIFY(label);
    // Entries start 350 twips apart and are 250 high, which leaves gaps of 100: Label1 covers 300
    // to 550, Label2 650 to 900 and Label8 2750 to 3000. The points in highlight_data() depend on
    // these numbers.
    QCOMPARE(label->geometry(), platform::twipsToPixels(800, 300 + 350 * (number - 1), 2500, 250));
    QCOMPARE(label->font().family(), QStringLiteral("Arial"));
    QCOMPARE(label->font().pointSize(), 8);
    QVERIFY(!label->font().bold());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  }
  QCOMPARE(highlighted(), 0);
  QCOMPARE(okButton()->text(), QStringLiteral("OK"));
  QCOMPARE(okButton()->geometry(), platform::twipsToPixels(1350, 3200, 1000, 350));
  QVERIFY(m_menu->findChild<QLabel*>("Picture1")->isHidden());
  auto* picture2 = m_menu->findChild<QLabel*>("Picture2");
  QVERIFY(!picture2->pixmap().isNull());
  QCOMPARE(picture2->pos(), QPoint(platform::twipsToPixelsX(200), platform::twipsToPixelsY(200)));
  QCOMPARE(picture2->size(), picture2->pixmap().size());
}

void TestMenu::captions_data() {
  QTest::addColumn<int>("number");
  QTest::addColumn<QString>("caption");
  // The leading space is part of each caption and is compared too.
  QTest::newRow("Label1") << 1 << " Customers and suppliers data";
  QTest::newRow("Label2") << 2 << " Clipboard record postal data";
  QTest::newRow("Label3") << 3 << " Clipboard record address data";
  QTest::newRow("Label4") << 4 << " Print out actual full record data";
  QTest::newRow("Label5") << 5 << " Email list for electronic mailing";
  QTest::newRow("Label6") << 6 << " Postal listing for letter mailing";
  QTest::newRow("Label7") << 7 << " Notes reports and information";
  QTest::newRow("Label8") << 8 << " Software version plus contacts";
}

void TestMenu::captions() {
  QFETCH(int, number);
  QFETCH(QString, caption);
  openMenu();
  QCOMPARE(entry(number)->text(), caption);
}

// Main at (1000, 2000), 5655 x 6300: left (5655 - 3700) / 2 + 1000 = 1977.5, top 3250.
void TestMenu::openedCentredBelowMain() {
  // Must come before openMenu(), as the main window takes its place from the settings when it
  // opens.
  m_folder->setSettings(1000, 2000, "clientes");
  openMenu();
  QCOMPARE(modMain::intMainLeft, qint16(1000));
  QCOMPARE(modMain::intMainTop, qint16(2000));
  // Windows stand on whole pixels, so one pixel of difference is allowed. At 15 twips per pixel,
  // 1977.5 lies between pixel 131 (1965) and pixel 132 (1980).
  const double pixelX = platform::twipsPerPixelX();
  const double pixelY = platform::twipsPerPixelY();
  QVERIFY(qAbs(platform::outerWidthTwips(m_main) - 5655) <= pixelX);
  QVERIFY(qAbs(platform::outerHeightTwips(m_main) - 6300) <= pixelY);

  QVERIFY2(qAbs(platform::outerLeftTwips(m_menu.get()) - 1977.5) <= pixelX,
           qPrintable(QString::number(platform::outerLeftTwips(m_menu.get()))));
  // Plain centring would give (6300 - 4300) / 2 + 2000 = 3000; the menu is expected 250 twips
  // lower.
  QVERIFY2(qAbs(platform::outerTopTwips(m_menu.get()) - 3250) <= pixelY,
           qPrintable(QString::number(platform::outerTopTwips(m_menu.get()))));
  QVERIFY(qAbs(platform::outerWidthTwips(m_menu.get()) - 3700) <= pixelX);
  QVERIFY(qAbs(platform::outerHeightTwips(m_menu.get()) - 4300) <= pixelY);
}

// Each row first puts the pointer on Label1, then moves it to (x, y) twips.
void TestMenu::highlight_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<int>("expected");  // number of the highlighted entry, 0 for none
  QTest::newRow("same entry") << 2500 << 420 << 1;
  QTest::newRow("next entry") << 2000 << 775 << 2;
  QTest::newRow("last entry") << 2000 << 2875 << 8;
  // 600 lies between the end of Label1 at 550 and the start of Label2 at 650. The gap keeps the
  // previous highlight, so it does not flicker off on the way down the column.
  QTest::newRow("gap between entries") << 2000 << 600 << 1;
  // The column spans 800 to 3300 twips across, so 765 and 3350 lie just outside it, level with
  // Label2.
  QTest::newRow("left of the column") << 765 << 775 << 0;
  QTest::newRow("right of the column") << 3350 << 775 << 0;
  QTest::newRow("above the first entry") << 2000 << 150 << 0;
  QTest::newRow("below the last entry") << 2000 << 3100 << 0;
  QTest::newRow("picture") << 400 << 400 << 0;
  QTest::newRow("OK button") << 1850 << 3375 << 0;
}

void TestMenu::highlight() {
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(int, expected);
  openMenu();
  // The middle of Label1. Starting from a highlighted entry means that a row expecting 0 proves
  // the highlight was removed, not merely that it was never set.
  moveTo(2000, 425);
  QCOMPARE(highlighted(), 1);
  moveTo(x, y);
  QCOMPARE(highlighted(), expected);
}

void TestMenu::singleClickRunsNothing() {
  openMenu();
  for (int number = 1; number <= frmWmenu::kEntryCount; ++number)
    QTest::mouseClick(entry(number), Qt::LeftButton);
  // A command would have closed the menu, so its still being visible shows that none ran.
  QVERIFY(m_menu->isVisible());
}

void TestMenu::doubleClickCloses_data() {
  QTest::addColumn<int>("number");
  for (int number = 1; number <= frmWmenu::kEntryCount; ++number)
    QTest::addRow("Label%d", number) << number;
}

// Every command ends by unloading the menu, which ends its modal showing; a window the
// command opens is closed at once.
void TestMenu::doubleClickCloses() {
  QFETCH(int, number);
  openMenu();
  QSignalSpy finished(m_menu.get(), &QDialog::finished);
  // Has to exist before the double-click: a modal window opened by the command holds up
  // mouseDClick() until something closes it.
  ModalWatch watch;
  QTest::mouseDClick(entry(number), Qt::LeftButton);
  QCOMPARE(finished.count(), 1);
  QVERIFY(!m_menu->isVisible());
}

void TestMenu::keys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("closes");
  // QDialog by default closes on Escape; this menu must not.
  QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
  QTest::newRow("Enter") << int(Qt::Key_Return) << true;
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
  QTest::newRow("Space") << int(Qt::Key_Space) << true;
  // The initial of OK, which is no shortcut because the caption has no ampersand.
  QTest::newRow("letter") << int(Qt::Key_O) << false;
}

void TestMenu::keys() {
  QFETCH(int, key);
  QFETCH(bool, closes);
  openMenu();
  m_menu->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
  // Focus arrives through the event loop after activation, so it is waited for before the key is
  // sent.
  QTRY_COMPARE(QApplication::focusWidget(), okButton());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  QCOMPARE(m_menu->isVisible(), !closes);
}

void TestMenu::closesOnlyThroughOkOrCommand() {
  openMenu();
  // close() returns false when the window refuses the close event.
  QVERIFY(!m_menu->close());
  QVERIFY(m_menu->isVisible());
  QTest::mouseClick(okButton(), Qt::LeftButton);
  QVERIFY(!m_menu->isVisible());
}

void TestMenu::focusLeavesPicture() {
  openMenu();
  m_menu->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
  QTest::mouseClick(m_menu->findChild<QLabel*>("Picture2"), Qt::LeftButton);
  QTRY_COMPARE(QApplication::focusWidget(), okButton());
  // Focus given by code, without a click, must also end up on the OK button.
  m_menu->findChild<QLabel*>("Picture2")->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), okButton());
}

QTEST_MAIN(TestMenu)
#include "test_menu.moc"
