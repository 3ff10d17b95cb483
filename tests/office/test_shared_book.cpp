// Two main windows on two connections to one server database, as two people in an office:
// their edits, adds, deletes and notes meet, and nothing either typed is lost without a word.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "shared_book_fixture.h"
#include "store/book_store.h"
#include "support/message_box_answerer.h"
#include "windows/common/frmChoice.h"
#include "windows/main/frmWiku.h"
#include "windows/notes/frmMemo.h"

using testsupport::MessageBoxAnswerer;

namespace {

const QString kBook = QStringLiteral("clientes");

// Answers the choice boxes with FIRST (keep mine) or not, keeping what each showed.
class ChoiceAnswerer {
 public:
  explicit ChoiceAnswerer(bool keepMine) {
    frmChoice::setAnswerer([this, keepMine](frmChoice& box) {
      texts << box.Text1->toPlainText();
      (keepMine ? box.Command1 : box.Command2)->click();
    });
  }
  ~ChoiceAnswerer() { frmChoice::setAnswerer({}); }
  QStringList texts;
};

QStringList entries(const platform::ComboBox* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->entry(i);
  return names;
}

// Keys go where the person's keys go: to the open drop-down, or else to the focused control of
// the window they work in.
void press(frmWiku& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::activePopupWidget();
  if (target && target->focusWidget()) target = target->focusWidget();
  if (!target) target = window.focusWidget();
  QTest::keyClick(target, key, modifiers);
  QCoreApplication::processEvents();
}

// Opens the reference list's drop-down of WINDOW by its key.
bool dropDown(frmWiku& window) {
  QApplication::setActiveWindow(&window);
  window.Combo1->setFocus();
  press(window, Qt::Key_F4);
  return QTest::qWaitFor([&] { return window.varDropped1; });
}

void typeInto(frmWiku& window, QLineEdit* field, const QString& text) {
  QApplication::setActiveWindow(&window);
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
}

}  // namespace

class TestSharedBook : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    modMain::strLanguage = QStringLiteral("uk");
    modMain::strSource = kBook;
    catalogue::fillCatalogue(QStringLiteral("uk"), QStringLiteral("maker@example.org"));
    if (!sharedbook::serverAvailable()) QSKIP(qPrintable(sharedbook::skipReason()));
  }

  void init() { makeBook(false); }

  void cleanup() {
    MessageBoxAnswerer closing;  // whatever closing the windows tells
    m_first.reset();
    m_second.reset();
    m_book.reset();
  }

  void differentFieldsOfOneCompanyBothLand() {
    openBoth();
    MessageBoxAnswerer answerer;
    typeInto(*m_first, m_first->Text1, "2 High St");
    typeInto(*m_second, m_second->Text2, "Shelbyville");
    QVERIFY(m_first->writeBack());
    QVERIFY(m_second->writeBack());
    QCOMPARE(m_book->field({"Acme", {}}, 0), QStringLiteral("2 High St"));
    QCOMPARE(m_book->field({"Acme", {}}, 1), QStringLiteral("Shelbyville"));
    QVERIFY(answerer.texts.isEmpty());
  }

  void sameFieldAsksWhoseTextStays_data() {
    QTest::addColumn<bool>("keepMine");
    QTest::addColumn<QString>("stored");
    QTest::newRow("mine") << true << "mine";
    QTest::newRow("theirs") << false << "theirs";
  }
  void sameFieldAsksWhoseTextStays() {
    QFETCH(bool, keepMine);
    QFETCH(QString, stored);
    openBoth();
    typeInto(*m_first, m_first->Text1, "theirs");
    typeInto(*m_second, m_second->Text1, "mine");
    typeInto(*m_second, m_second->Text10, "556");  // no conflict: lands whatever is chosen
    QVERIFY(m_first->writeBack());

    ChoiceAnswerer choices(keepMine);
    QVERIFY(m_second->writeBack());
    QCOMPARE(choices.texts.size(), 1);
    QVERIFY(choices.texts[0].contains("Street address"));
    QVERIFY(choices.texts[0].contains("theirs"));
    QVERIFY(choices.texts[0].contains("mine"));
    QCOMPARE(m_book->field({"Acme", {}}, 0), stored);
    QCOMPARE(m_second->Text1->text(), stored);
    QCOMPARE(m_book->field({"Acme", "Ann"}, 0), QStringLiteral("556"));
    // What the second window shows is what it read now: writing again changes nothing.
    QVERIFY(m_second->writeBack());
    QCOMPARE(choices.texts.size(), 1);
    QCOMPARE(m_book->field({"Acme", {}}, 0), stored);
  }

  void addingANameAnotherAddedIsTheExistingName() {
    openBoth();
    MessageBoxAnswerer answerer;
    // The second person's list is open, so it has not taken the other's add yet.
    QVERIFY(dropDown(*m_second));
    QCOMPARE(m_book->first().addReference(store::Book(kBook), "Beta"), 0);
    m_second->Combo1->setEditText("BETA");
    press(*m_second, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(answerer.texts, QStringList{catalogue::strValueExists});
    QCOMPARE(entries(m_second->Combo1), (QStringList{"Acme", "Beta"}));
    QCOMPARE(m_second->Combo1->currentText(), QStringLiteral("Beta"));
    QCOMPARE(m_book->referenceNames(), (QStringList{"Acme", "Beta"}));
  }

  void deletingWhatAnotherDeletedIsDone() {
    openBoth();
    MessageBoxAnswerer answerer;
    QCOMPARE(m_book->first().deleteReference(store::Book(kBook), "Acme"), 0);
    QApplication::setActiveWindow(m_second.get());
    m_second->Combo1->setFocus();
    press(*m_second, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(answerer.texts.isEmpty());
    QCOMPARE(entries(m_second->Combo1), QStringList{""});
  }

  void editingWhatAnotherDeletedKeepsTheText() {
    openBoth();
    MessageBoxAnswerer answerer;
    typeInto(*m_second, m_second->Text1, "typed");
    QCOMPARE(m_book->first().deleteReference(store::Book(kBook), "Acme"), 0);
    m_second->writeBack();
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(answerer.texts[0].startsWith("Another person deleted"));
    QCOMPARE(m_second->Text1->text(), QStringLiteral("typed"));
    // Told once: the record is not written again.
    m_second->writeBack();
    QCOMPARE(answerer.texts.size(), 1);
  }

  void notesConflictKeepsBothTexts() {
    openBoth();
    MessageBoxAnswerer answerer;
    frmMemo mine(*m_second);
    {
      frmMemo theirs(*m_first);
      theirs.RichTextBox1->setPlainText("their note");
      theirs.reject();
    }
    mine.RichTextBox1->setPlainText("my note");
    mine.reject();  // refused: the other's text goes above the person's
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(mine.RichTextBox1->toPlainText(), QStringLiteral("their note\n\nmy note"));
    QCOMPARE(m_book->notes("Acme"), QStringLiteral("their note"));
    mine.reject();  // stored now, against their text
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(m_book->notes("Acme"), QStringLiteral("their note\r\n\r\nmy note"));
  }

  void othersNotesAppearUntilThePersonTypes() {
    openBoth();
    {
      frmMemo theirs(*m_first);
      theirs.RichTextBox1->setPlainText("first");
      theirs.reject();
    }
    // Over its main window, as the notes open.
    frmMemo mine(*m_second);
    mine.setModal(true);
    mine.show();
    frmMemo theirs(*m_first);
    theirs.RichTextBox1->setPlainText("second");
    theirs.reject();
    QTRY_COMPARE_WITH_TIMEOUT(mine.RichTextBox1->toPlainText(), QStringLiteral("second"), 1000);

    QTest::keyClicks(mine.RichTextBox1, "typed");
    frmMemo again(*m_first);
    again.RichTextBox1->setPlainText("third");
    again.reject();
    QTest::qWait(700);
    QCOMPARE(mine.RichTextBox1->toPlainText(), QStringLiteral("typedsecond"));
  }

  void othersChangesAppear() {
    openBoth();
    typeInto(*m_second, m_second->Text2, "pending");  // the reference has edits pending
    m_second->Combo2->setFocus();
    QCOMPARE(m_book->first().addReference(store::Book(kBook), "Gamma"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(entries(m_second->Combo1), (QStringList{"Acme", "Gamma"}), 1000);
    QCOMPARE(m_second->Combo1->currentText(), QStringLiteral("Acme"));
    QCOMPARE(m_second->Text2->text(), QStringLiteral("pending"));

    // Without pending edits the shown record is read again.
    typeInto(*m_second, m_second->Text2, "Springfield");
    typeInto(*m_first, m_first->Text1, "9 New Rd");
    QVERIFY(m_first->writeBack());
    QTRY_COMPARE_WITH_TIMEOUT(m_second->Text1->text(), QStringLiteral("9 New Rd"), 1000);
    QCOMPARE(m_second->Combo2->currentText(), QStringLiteral("Ann"));
  }

  void readOnlyLoginIsToldAndKeepsEdits() {
    auto reader = m_book->readOnlyConnection();
    QVERIFY(reader);
    MessageBoxAnswerer answerer;  // closing the window tries the write-back once more
    frmWiku window(*reader);
    window.show();
    QCOMPARE(window.Text1->text(), QStringLiteral("1 Main St"));
    typeInto(window, window.Text1, "not mine to change");
    QVERIFY(!window.writeBack());
    QCOMPARE(answerer.texts, QStringList{"You may read these books but not change them."});
    QCOMPARE(window.Text1->text(), QStringLiteral("not mine to change"));
    QCOMPARE(m_book->field({"Acme", {}}, 0), QStringLiteral("1 Main St"));
  }

  void serverStoppedDuringWriteBackIsRefusedThenStored() {
    makeBook(true);
    openBoth();
    MessageBoxAnswerer answerer;
    typeInto(*m_second, m_second->Text1, "kept");
    QVERIFY(m_book->stopServer());
    QVERIFY(!m_second->writeBack());
    QVERIFY(!m_second->writeBack());
    QCOMPARE(answerer.texts,
             (QStringList{"The changes could not be saved.", "The changes could not be saved."}));
    QCOMPARE(m_second->Text1->text(), QStringLiteral("kept"));
    // Back again: the store reconnects by itself, and a write-back stores the edits.
    QVERIFY(m_book->startServer());
    QTRY_VERIFY_WITH_TIMEOUT(m_second->writeBack(), 5000);
    QCOMPARE(m_book->field({"Acme", {}}, 0), QStringLiteral("kept"));
  }

 private:
  // One company with one contact, on the shared test server or on a server of the test's own.
  void makeBook(bool ownServer) {
    m_book = std::make_unique<sharedbook::SharedBook>(ownServer);
    QVERIFY2(m_book->ready(), qPrintable(m_book->problem()));
    m_book->addReference("Acme", {"1 Main St", "Springfield"});
    m_book->addContact("Acme", "Ann", {"555"});
    modMain::strSource = kBook;
  }

  void openBoth() {
    m_first = std::make_unique<frmWiku>(m_book->first());
    m_second = std::make_unique<frmWiku>(m_book->second());
    m_first->show();
    m_second->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_second.get()));
    QCOMPARE(m_second->Text1->text(), QStringLiteral("1 Main St"));
  }

  std::unique_ptr<sharedbook::SharedBook> m_book;
  std::unique_ptr<frmWiku> m_first, m_second;
};

QTEST_MAIN(TestSharedBook)
#include "test_shared_book.moc"
