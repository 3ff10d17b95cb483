/*
 * Checks the language chooser on real widgets: its layout, its focus rules, and what OK does to
 * the stored language and the program. A test makes a Chooser, which opens the window on its own
 * folder and gives it a callback as the restart. The test then sends clicks or keys and reads what
 * the callback recorded, since the order of storing, hiding and restarting shows only at that
 * moment.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "app/modMain.h"
#include "platform/system_message.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "store/store_state.h"
#include "support/program_folder.h"
#include "support/stand_ins.h"
#include "windows/common/frmLanguage.h"

namespace {

// The chooser on a fresh folder with no language stored; OK's restart is recorded.
struct Chooser {
  // The result is captured by value because the callback runs after the constructor's parameter is
  // gone.
  explicit Chooser(bool restartResult = true)
      : window([this, restartResult] {
          ++restarts;
          shownAtRestart = window.isVisible();
          // Read here rather than after the key press, so the value proves that the choice was
          // written before the restart.
          storedAtRestart = folder.value("SELECT wiKuLanguage FROM abcSystem").toString();
          return restartResult;
        }) {
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() is null without an active window, so the focus checks and key
    // presses depend on this wait.
    if (!QTest::qWaitForWindowActive(&window)) qWarning("the chooser did not become active");
  }

  // Declared before the window, so it is made first, destroyed last and still there for the
  // callback to query.
  testsupport::ProgramFolder folder{QString()};
  frmLanguage window;
  int restarts = 0;
  // Starts true so that a callback that never ran cannot pass for one that found the window
  // hidden.
  bool shownAtRestart = true;
  QString storedAtRestart;
};

QRadioButton* option(const frmLanguage& chooser, const QString& name) {
  return chooser.findChild<QRadioButton*>(name);
}

// A click as the window system delivers it, so that focus handling takes part.
void clickIn(QWidget* window, QWidget* control) {
  // The window must have been shown, as windowHandle() may be null before that.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    control->mapTo(window, control->rect().center()));
}

}  // namespace

// Each data row runs as a test of its own, with init() and cleanup() around it and a new Chooser.
class TestLanguage : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    qputenv("WIKU_PASSWORD", "");
    m_messages = std::make_unique<testsupport::SystemMessageRecorder>();
  }
  void cleanup() { m_messages.reset(); }

  void layout() {
    Chooser chooser;
    frmLanguage& w = chooser.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("  wiKu"));
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(w.Label1->text(), QStringLiteral("Choose your language ?"));
    QCOMPARE(w.Option1->text(), QStringLiteral("Portuguese"));
    QCOMPARE(w.Option2->text(), QStringLiteral("English"));
    QCOMPARE(w.Option3->text(), QStringLiteral("Spanish"));
    QCOMPARE(w.Command1->text(), QStringLiteral("OK"));
    QVERIFY(w.Option1->isChecked());
    QVERIFY(!w.Picture1->pixmap().isNull());
    for (QWidget* control : {static_cast<QWidget*>(w.Picture1), static_cast<QWidget*>(w.Option1),
                             static_cast<QWidget*>(w.Option2), static_cast<QWidget*>(w.Option3),
                             static_cast<QWidget*>(w.Command1)})
      QVERIFY2(!(control->focusPolicy() & Qt::TabFocus), qPrintable(control->objectName()));
    QCOMPARE(w.Option3->geometry(), platform::twipsToPixels(1050, 1150, 1200, 300));
    QCOMPARE(w.Command1->geometry(), platform::twipsToPixels(1100, 1600, 1000, 350));

    const int pixel = 15;  // one pixel of tolerance, in twips
    // A window covers whole pixels: at 15 twips each, 3200 is 213.3 pixels, and 213 pixels read
    // back as 3195, 5 twips off.
    QVERIFY(qAbs(platform::outerWidthTwips(&w) - 3200) <= pixel);
    QVERIFY(qAbs(platform::outerHeightTwips(&w) - 2600) <= pixel);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int centreX = platform::outerLeftTwips(&w) + platform::outerWidthTwips(&w) / 2;
    const int centreY = platform::outerTopTwips(&w) + platform::outerHeightTwips(&w) / 2;
    // Two pixels here, because the rounding of the position and of the halved size can add up.
    QVERIFY(qAbs(centreX - platform::pixelsToTwipsX(screen.center().x())) <= 2 * pixel);
    QVERIFY(qAbs(centreY - platform::pixelsToTwipsY(screen.center().y())) <= 2 * pixel);
    QCOMPARE(QApplication::focusWidget(), w.Command1);
  }

  void clickingAnOptionSelectsItAndKeepsFocusOnOk_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("Spanish") << "Option3";
    QTest::newRow("English") << "Option2";
    QTest::newRow("Portuguese") << "Option1";
  }
  void clickingAnOptionSelectsItAndKeepsFocusOnOk() {
    QFETCH(QString, name);
    Chooser chooser;
    if (name != "Option1") clickIn(&chooser.window, chooser.window.Option1);  // from elsewhere
    clickIn(&chooser.window, option(chooser.window, name));
    QVERIFY(option(chooser.window, name)->isChecked());
    QCOMPARE(QApplication::focusWidget(), chooser.window.Command1);
    QCOMPARE(chooser.restarts, 0);
  }

  void escapeAndCloseRequestsDoNothing() {
    Chooser chooser;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(chooser.window.isVisible());
    // close() returns false when the window ignores the close event.
    QVERIFY(!chooser.window.close());
    QVERIFY(chooser.window.isVisible());
  }

  void okStoresTheChoiceThenRestarts_data() {
    QTest::addColumn<QString>("name");  // option clicked, or none
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("goesOn");  // what the restarted sequence answers
    // No option is clicked, so Portuguese, checked from the start, is stored as pt.
    QTest::newRow("untouched") << ""
                               << "pt" << true;
    QTest::newRow("English") << "Option2"
                             << "uk" << true;
    QTest::newRow("Spanish") << "Option3"
                             << "es" << true;
    QTest::newRow("restart ends the program") << "Option3"
                                              << "es" << false;
  }
  void okStoresTheChoiceThenRestarts() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(bool, goesOn);
    Chooser chooser(goesOn);
    if (!name.isEmpty()) clickIn(&chooser.window, option(chooser.window, name));
    // Return reaches OK because choosing an option leaves the focus there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(chooser.restarts, 1);
    QCOMPARE(chooser.storedAtRestart, code);
    QVERIFY(!chooser.shownAtRestart);  // unloaded before the sequence runs again
    QVERIFY(!store::dbMain.isOpen());
    // The callback's answer comes back through programGoesOn(), false in the last row.
    QCOMPARE(chooser.window.programGoesOn(), goesOn);
    QVERIFY(m_messages->messages.isEmpty());
  }

  void choiceThatCannotBeStoredEndsWithAMessage() {
    Chooser chooser;
    // With no row left in abcSystem the choice has nowhere to go, so OK must skip the restart and
    // still hide the window and close the database.
    chooser.folder.exec("DELETE FROM abcSystem");
    QTest::mouseClick(chooser.window.Command1, Qt::LeftButton);

    QCOMPARE(chooser.restarts, 0);
    QVERIFY(!chooser.window.isVisible());
    QVERIFY(!chooser.window.programGoesOn());
    QVERIFY(!store::dbMain.isOpen());
    const QStringList messages = m_messages->messages;
    // Checked before messages[0] is read: a failed QCOMPARE returns from the test, so an empty
    // list is not indexed.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith("wiKu|The language could not be stored in " +
                                    chooser.folder.database()),
             qPrintable(messages[0]));
  }

 private:
  std::unique_ptr<testsupport::SystemMessageRecorder> m_messages;
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
