/*
 * Checks the message box and the size and position worked out for it in twips.
 * setMessageParameters() takes the main window's position from modMain and leaves its results in
 * the variables of modMsgBox; the box is made without arguments and laid out to match them. The
 * order is therefore main position, parameters, box, which showBox() keeps while showing the box
 * without blocking. showMessage() is tested in its modal loop instead, with an answerer that
 * presses OK.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "support/message_box_answerer.h"
#include "windows/common/frmMsgBox.h"

using namespace modMsgBox;

namespace {

// With this odd width and the even box widths used here, the centred left edge falls on a half
// twip, which brings out the rounding.
constexpr int kMainWidth = 5655;
constexpr int kMainHeight = 6300;

// A printer-error box over a main window at 1000, 1000, shown modeless so the test can drive it.
std::unique_ptr<frmMsgBox> showBox(const QString& kind,
                                   const QString& text = QStringLiteral("Hardware error")) {
  // Both are set before setMessageParameters(), whose centring starts from them.
  modMain::intMainLeft = 1000;
  modMain::intMainTop = 1000;
  setMessageParameters(kind, text, 3000, kOneLineHeight, kOneLineExtraWidth, kMainWidth,
                       kMainHeight);
  // The test owns the box, so it outlives its closing and result() can still be read.
  auto box = std::make_unique<frmMsgBox>();
  box->show();
  box->activateWindow();
  if (!QTest::qWaitForWindowActive(box.get())) qWarning("the message box did not become active");
  return box;
}

// A click as the window system delivers it, so focus and context-menu handling take part.
void clickIn(QWidget* window, QWidget* control, Qt::MouseButton button) {
  QTest::mouseClick(window->windowHandle(), button, {},
                    control->mapTo(window, control->rect().center()));
}

}  // namespace

class TestMsgBox : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { catalogue::fillCatalogue(QStringLiteral("uk"), {}); }

  void parameters_data() {
    QTest::addColumn<int>("mainLeft");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("extraWidth");
    // width, height, top, left, button top, button left
    QTest::addColumn<QList<int>>("expected");
    // Width is 3000 + 1500 = 4500 and height 222 + 1600 = 1822. Centred on the main window, top is
    // 1000 + (6300 - 1822) / 2 = 3239, and left is 1000 + (5655 - 4500) / 2 = 1577.5, which goes
    // to the even 1578. The button's top is 222 + 500 = 722 and its left (4500 - 600) / 2 = 1950.
    QTest::newRow("printer error, 1577.5 to even")
        << 1000 << 3000 << 222 << 1500 << QList<int>{4500, 1822, 3239, 1578, 722, 1950};
    // One twip further right the exact left is 1578.5 and the result stays 1578; rounding halves
    // up would give 1579.
    QTest::newRow("printer error, 1578.5 to even")
        << 1001 << 3000 << 222 << 1500 << QList<int>{4500, 1822, 3239, 1578, 722, 1950};
    QTest::newRow("empty name") << 1000 << 3100 << 222 << 1500
                                << QList<int>{4600, 1822, 3239, 1528, 722, 2000};
    QTest::newRow("name exists") << 1000 << 3050 << 222 << 1500
                                 << QList<int>{4550, 1822, 3239, 1552, 722, 1975};
    // The taller text moves height and button: 1110 + 1600 = 2710 and 1110 + 500 = 1610.
    QTest::newRow("version") << 1000 << 1900 << 1110 << 1700
                             << QList<int>{3600, 2710, 2795, 2028, 1610, 1500};
  }
  void parameters() {
    QFETCH(int, mainLeft);
    QFETCH(int, textWidth);
    QFETCH(int, textHeight);
    QFETCH(int, extraWidth);
    QFETCH(QList<int>, expected);
    modMain::intMainLeft = qint16(mainLeft);
    modMain::intMainTop = 1000;
    setMessageParameters(QStringLiteral("103"), QStringLiteral("text"), textWidth, textHeight,
                         extraWidth, kMainWidth, kMainHeight);
    QCOMPARE(strMsgKind, QStringLiteral("103"));
    QCOMPARE(strMsgText, QStringLiteral("text"));
    QCOMPARE(intMsgTextWidth, textWidth);
    QCOMPARE(intMsgTextHeight, textHeight);
    const QList<int> actual{intMsgWidth, intMsgHeight,    intMsgTop,
                            intMsgLeft,  intMsgButtonTop, intMsgButtonLeft};
    QCOMPARE(actual, expected);
  }

  void showMessageWaitsForOk() {
    testsupport::MessageBoxAnswerer answerer;
    bool modal = false;
    // Set before showMessage(), which does not return until the box closes. The action runs inside
    // that call, so the local it captures by reference is still alive, and its click on OK lets
    // the test go on.
    answerer.setNextAction([&](frmMsgBox& box) {
      modal = QApplication::activeModalWidget() == &box;
      QTest::mouseClick(box.Command1, Qt::LeftButton);
    });
    showMessage(QStringLiteral("104"), QStringLiteral("wiKu"), 1900, 1110, kVersionExtraWidth,
                kMainWidth, kMainHeight);
    QVERIFY(modal);
    QCOMPARE(answerer.texts, QStringList{"wiKu"});
    QCOMPARE(answerer.kinds, QStringList{"104"});
    // 1900 of text plus 1700 extra: showMessage() has set the parameters itself.
    QCOMPARE(intMsgWidth, 3600);
  }

  void layout() {
    auto box = showBox(QStringLiteral("103"));
    QCOMPARE(box->windowTitle(), QStringLiteral("  Message"));
    QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
    const int pixel = 15;  // one pixel of tolerance, in twips
    // The numbers of the first row of parameters_data(). At 15 twips a pixel, 1578 is 105.2
    // pixels, and pixel 105 reads back as 1575.
    QVERIFY(qAbs(platform::outerLeftTwips(box.get()) - 1578) <= pixel);
    QVERIFY(qAbs(platform::outerTopTwips(box.get()) - 3239) <= pixel);
    QVERIFY(qAbs(platform::outerWidthTwips(box.get()) - 4500) <= pixel);
    QVERIFY(qAbs(platform::outerHeightTwips(box.get()) - 1822) <= pixel);
    QCOMPARE(box->Command1->geometry(), platform::twipsToPixels(1950, 722, 1000, 350));
    QCOMPARE(box->Text1->geometry(), platform::twipsToPixels(1050, 300, 3000, 222));
    QCOMPARE(box->Text1->font().family(), QStringLiteral("Arial"));
    QCOMPARE(box->Text1->font().pointSize(), 8);
    QVERIFY(box->Text1->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), box->Command1);
  }

  void everyLineCentred() {
    auto box =
        showBox(QStringLiteral("104"), QStringLiteral("wiKu\r\nversion 4.35\r\nA longer line\r\n"));
    QCOMPARE(box->Text1->toPlainText(), QStringLiteral("wiKu\nversion 4.35\nA longer line\n"));
    int lines = 0;
    // One block is one line. The text ends in a line break, so an empty fourth block follows the
    // three written lines and must be centred too.
    for (QTextBlock block = box->Text1->document()->begin(); block.isValid();
         block = block.next(), ++lines)
      QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(lines, 4);
  }

  void iconOfKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("hasIcon");
    for (const char* kind : {"101", "102", "103", "104"}) QTest::newRow(kind) << kind << true;
    // An unknown or empty kind still gives a box, but without a picture.
    for (const char* kind : {"105", "999", ""}) QTest::newRow(kind) << kind << false;
  }
  void iconOfKind() {
    QFETCH(QString, kind);
    QFETCH(bool, hasIcon);
    auto box = showBox(kind);
    QCOMPARE(!box->Picture1->pixmap().isNull(), hasIcon);
    if (hasIcon)
      QCOMPARE(box->Picture1->geometry().topLeft(),
               platform::twipsToPixels(350, 200, 0, 0).topLeft());
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << true;
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    auto box = showBox(QStringLiteral("103"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    if (closes) {
      // Retries while running the event loop, so the box need not close within the key event
      // itself.
      QTRY_VERIFY(!box->isVisible());
      // Accepted tells a press of OK from a box that was merely hidden or rejected.
      QCOMPARE(box->result(), int(QDialog::Accepted));
    } else {
      QVERIFY(box->isVisible());
    }
  }

  void closeRequestRefused() {
    auto box = showBox(QStringLiteral("103"));
    QVERIFY(!box->close());
    QVERIFY(box->isVisible());
  }

  void clicksLeaveFocusOnOk() {
    auto box = showBox(QStringLiteral("103"));
    clickIn(box.get(), box->Text1, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), box->Command1);
    clickIn(box.get(), box->Picture1, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), box->Command1);
    QVERIFY(box->isVisible());
  }

  void rightClickOnText() {
    auto box = showBox(QStringLiteral("103"));
    clickIn(box.get(), box->Text1, Qt::RightButton);
    // A context menu opened by the click would be the active popup.
    QVERIFY(!QApplication::activePopupWidget());
    // The right click leaves the text disabled with its painting off, yet Return must still reach
    // OK and close the box.
    QVERIFY(!box->Text1->isEnabled());
    QVERIFY(!box->Text1->updatesEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!box->isVisible());
  }
};

// Makes the QApplication that widgets need and runs the private slots as tests.
QTEST_MAIN(TestMsgBox)
#include "test_msgbox.moc"
