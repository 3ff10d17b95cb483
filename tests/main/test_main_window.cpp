// The main window on real widgets against a real database file: opening, lists and display,
// write-back, the lists' lock cycle, the input guard, the date label and the links.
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
#include <sqlcipher/sqlite3.h>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "support/message_box_answerer.h"
#include "support/program_folder.h"
#include "support/stand_ins.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"

using testsupport::MessageBoxAnswerer;
using testsupport::ProgramFolder;

namespace {

const QString kBook = QStringLiteral("clientes");

// Opens the window as start-up does, shown and active, with the focus on the reference list.
std::unique_ptr<frmWiku> openWindow()
{
  auto window = std::make_unique<frmWiku>();
  window->show();
  QApplication::setActiveWindow(window.get());
  if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
  return window;
}

QStringList entries(const platform::ComboBox* list)
{
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->entry(i);
  return names;
}

QStringList texts(const QList<QLineEdit*>& fields)
{
  QStringList values;
  for (const QLineEdit* field : fields) values << field->text();
  return values;
}

bool allLocked(const QList<QLineEdit*>& fields, bool locked)
{
  for (const QLineEdit* field : fields)
    if (field->isReadOnly() != locked) return false;
  return true;
}

// Another program holding the database's write lock: reads go on, writes are refused. With
// an exclusive lock, reads are refused too.
class WriteLock {
 public:
  explicit WriteLock(const QString& file, const char* begin = "BEGIN IMMEDIATE")
  {
    sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    locked = sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() { release(); }
  void release()
  {
    if (!m_db) return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
  }
  bool locked = false;

 private:
  sqlite3* m_db = nullptr;
};

QString refData(const ProgramFolder& folder, const QString& column, const QString& ref)
{
  return folder.value(QStringLiteral("SELECT %1 FROM clientesRefData WHERE ref = ?").arg(column),
                      {ref}).toString();
}

QString refComData(const ProgramFolder& folder, const QString& column, const QString& ref,
                   const QString& com)
{
  return folder
      .value(QStringLiteral("SELECT %1 FROM clientesRefComData WHERE ref = ? AND com = ?")
                 .arg(column),
             {ref, com})
      .toString();
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase()
  {
    QStandardPaths::setTestModeEnabled(true);
    modMain::strLanguage = QStringLiteral("uk");
    catalogue::fillCatalogue(QStringLiteral("uk"), QStringLiteral("maker@example.org"));
  }

  void init()
  {
    m_shell.opened.clear();
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("wiKu")).clear();
    frmWiku::setMenuOpener({});
  }

  void opensAtStoredPlaceWithBookCaption_data()
  {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("caption");
    QTest::newRow("customers") << "clientes" << "Customers";
    QTest::newRow("suppliers") << "fornecedores" << "Suppliers";
    QTest::newRow("neither book") << "Clientes" << "";
  }
  void opensAtStoredPlaceWithBookCaption()
  {
    QFETCH(QString, source);
    QFETCH(QString, caption);
    ProgramFolder folder;
    folder.setSettings(1200, 900, source);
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
    QCOMPARE(window->Label11->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  }

  void tabOrderRunsThroughListsAndFields()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha");
    auto window = openWindow();
    QVERIFY(window);
    QTRY_COMPARE(QApplication::focusWidget(), window->Combo1);
    QList<QWidget*> expected{window->Text1, window->Text2, window->Text3, window->Text4,
                             window->Text5, window->Text6, window->Text7, window->Text8,
                             window->Text9, window->Combo2, window->Text10, window->Text11,
                             window->Text12, window->Text13, window->Text14, window->Combo1};
    for (QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    // At most fifty characters in a field.
    window->Text1->setText(QString(60, 'x'));
    QCOMPARE(window->Text1->text().size(), 50);
  }

  void showsFirstReferenceAndContactSorted()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "beta", {"b1"});
    folder.addReference(kBook, "Alpha", {"Main St", "Town", "1000", QString(), "PO 5"});
    folder.addReference(kBook, "gamma");
    folder.addContact(kBook, "Alpha", "zoe", {"z10"});
    folder.addContact(kBook, "Alpha", "Bob", {"555", QString(), "777", "bob@example.org"});
    auto window = openWindow();
    QVERIFY(window);
    QCOMPARE(entries(window->Combo1), (QStringList{"Alpha", "beta", "gamma"}));
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Alpha"));
    // Null columns show as empty fields.
    QCOMPARE(texts(window->referenceFields()),
             (QStringList{"Main St", "Town", "1000", "", "PO 5", "", "", "", ""}));
    QCOMPARE(entries(window->Combo2), (QStringList{"Bob", "zoe"}));
    QCOMPARE(window->Combo2->currentText(), QStringLiteral("Bob"));
    QCOMPARE(texts(window->contactFields()),
             (QStringList{"555", "", "777", "bob@example.org", ""}));
  }

  void emptyBookShowsPlaceholders()
  {
    ProgramFolder folder;
    folder.addReference("fornecedores", "Other book");
    folder.exec("INSERT INTO clientesRef (ref) VALUES (NULL)");
    auto window = openWindow();
    QVERIFY(window);
    QCOMPARE(entries(window->Combo1), QStringList{QString()});
    QCOMPARE(entries(window->Combo2), QStringList{QString()});
    QCOMPARE(window->Combo1->currentText(), QString());
    QCOMPARE(texts(window->referenceFields() + window->contactFields()),
             QStringList(14, QString()));
  }

  void writesBackEditedRecord_data()
  {
    QTest::addColumn<QString>("trigger");
    QTest::newRow("reference list opens") << "Combo1";
    QTest::newRow("contact list opens") << "Combo2";
    QTest::newRow("window closes") << "close";
  }
  void writesBackEditedRecord()
  {
    QFETCH(QString, trigger);
    ProgramFolder folder;
    folder.setSettings(1000, 800, kBook);
    folder.addReference(kBook, "Alpha", {"a1", "a2", "a3"});
    folder.addReference(kBook, "Beta", {"b1"});
    folder.addContact(kBook, "Alpha", "Ann", {"1", "2", "3"});
    auto window = openWindow();
    QVERIFY(window);
    window->Text3->clear();
    QTest::keyClicks(window->Text3, "new street");
    window->Text12->clear();  // a cleared field stores the empty text
    if (trigger == "close") {
      window->close();
      QCOMPARE(folder.value("SELECT wiKuLeft FROM abcSystem").toInt(), 1000);
      QCOMPARE(folder.value("SELECT wiKuTop FROM abcSystem").toInt(), 800);
      QCOMPARE(folder.value("SELECT wiKuSource FROM abcSystem").toString(), kBook);
    } else {
      auto* list = trigger == "Combo1" ? window->Combo1 : window->Combo2;
      list->setFocus();
      QTest::keyClick(list, Qt::Key_F4);
      QTRY_VERIFY(list->isDroppedDown());
      QVERIFY(!window->blnDirty);
      list->hidePopup();
    }
    QCOMPARE(refData(folder, "ref3", "Alpha"), QStringLiteral("new street"));
    QCOMPARE(refData(folder, "ref1", "Alpha"), QStringLiteral("a1"));
    QCOMPARE(folder.value("SELECT ref4 FROM clientesRefData WHERE ref = 'Alpha'"), QVariant(""));
    QCOMPARE(refComData(folder, "ref12", "Alpha", "Ann"), QString(""));
    QVERIFY(!folder.value("SELECT ref12 FROM clientesRefComData").isNull());
    QCOMPARE(refData(folder, "ref1", "Beta"), QStringLiteral("b1"));
  }

  void closedListIsLockedAndOpenListUnlocked()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1"});
    folder.addReference(kBook, "Beta", {"b1"});
    folder.addReference(kBook, "Gamma", {"g1"});
    auto window = openWindow();
    QVERIFY(window);
    platform::ComboBox* list = window->Combo1;
    QTRY_VERIFY(window->Timer1->isActive());
    QVERIFY(list->isLocked());
    QTest::keyClicks(list, "xy");
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(list->listIndex(), 0);

    QTest::keyClick(list, Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    QVERIFY(!list->isLocked());
    // Picking shows the record at once; the closing shows it again and locks the list.
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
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

  void inputGuardOnClosingTheList_data()
  {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listText");
    QTest::addColumn<QStringList>("referenceData");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("fieldsLocked");
    QTest::newRow("other case") << "gamma" << "gamma" << QStringList{"g1", "g2"} << "Gus" << false;
    QTest::newRow("apostrophe") << "o'brien" << "o'brien" << QStringList{"ob1", ""}
                                << "Mary O'Hara" << false;
    QTest::newRow("names no entry") << "nobody" << "" << QStringList{"", ""} << "" << true;
  }
  void inputGuardOnClosingTheList()
  {
    QFETCH(QString, typed);
    QFETCH(QString, listText);
    QFETCH(QStringList, referenceData);
    QFETCH(QString, contact);
    QFETCH(bool, fieldsLocked);
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1", "a2"});
    folder.addReference(kBook, "GAMMA", {"g1", "g2"});
    folder.addReference(kBook, "O'Brien", {"ob1"});
    folder.addContact(kBook, "GAMMA", "Gus", {"g10"});
    folder.addContact(kBook, "O'Brien", "Mary O'Hara", {"m10"});
    auto window = openWindow();
    QVERIFY(window);
    platform::ComboBox* list = window->Combo1;
    QTest::keyClick(list, Qt::Key_F4);
    QTRY_VERIFY(window->varDropped1);
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->view(), typed);
    QCOMPARE(list->currentText(), typed);
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(list->isLocked());
    QCOMPARE(list->currentText(), listText);
    QCOMPARE(texts(window->referenceFields()).mid(0, 2), referenceData);
    QCOMPARE(window->Combo2->currentText(), contact);
    QCOMPARE(allLocked(window->referenceFields() + window->contactFields(), fieldsLocked), true);
  }

  void contactTextNamingNoContactIsWiped()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1"});
    folder.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    window->Combo2->setEditText("Nobody");
    window->Combo2->setFocus();
    window->Text10->setFocus();  // the list's LostFocus runs the guard
    QCOMPARE(window->Combo2->currentText(), QString());
    QCOMPARE(texts(window->contactFields()), QStringList(5, QString()));
    QVERIFY(allLocked(window->contactFields(), true));
    QCOMPARE(window->Text1->text(), QStringLiteral("a1"));
    QVERIFY(allLocked(window->referenceFields(), false));
  }

  void dateLabelSwitchesAndOpensMenu()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    const QString today = platform::todayText();
    QTest::mouseMove(window->Label1, window->Label1->rect().center());
    QTRY_COMPARE(window->Label1->text(), QStringLiteral("Menu"));
    QTest::mouseMove(window->Text1, window->Text1->rect().center());
    QCOMPARE(window->Label1->text(), QStringLiteral("Menu"));
    const QPoint background(2, 2);
    QVERIFY(!window->childAt(background));
    QTest::mouseMove(window.get(), background);
    QTRY_COMPARE(window->Label1->text(), today);

    // The menu opens after the shown record was written back.
    QString storedWhenMenuOpened;
    QString labelWhenMenuOpened;
    frmWiku::setMenuOpener([&](frmWiku& main) {
      storedWhenMenuOpened = refData(folder, "ref1", "Alpha");
      labelWhenMenuOpened = main.Label1->text();
    });
    window->Text1->setText("edited");
    QTest::mouseMove(window->Label1, window->Label1->rect().center());
    QTRY_COMPARE(window->Label1->text(), QStringLiteral("Menu"));
    QTest::mouseDClick(window->Label1, Qt::LeftButton);
    QCOMPARE(storedWhenMenuOpened, QStringLiteral("edited"));
    QCOMPARE(labelWhenMenuOpened, today);
    QVERIFY(!window->blnDirty);
  }

  void linksOpenTheirAddress_data()
  {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("website") << "Text7" << "example.org" << QStringList{"http://example.org"};
    QTest::newRow("website with scheme")
        << "Text7" << "http://example.org" << QStringList{"http://http://example.org"};
    QTest::newRow("e-mail") << "Text13" << "ann@example.org"
                            << QStringList{"mailto:ann@example.org"};
    QTest::newRow("empty website") << "Text7" << "" << QStringList{};
    QTest::newRow("empty e-mail") << "Text13" << "" << QStringList{};
  }
  void linksOpenTheirAddress()
  {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, opened);
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha");
    folder.addContact(kBook, "Alpha", "Ann");
    auto window = openWindow();
    QVERIFY(window);
    auto* edit = window->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setText(text);
    QTest::mouseDClick(edit, Qt::LeftButton);
    QCOMPARE(m_shell.opened, opened);
  }

  void refusedWriteOnOpeningListIsToldAndRetried()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1"});
    folder.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    WriteLock lock(folder.database());
    QVERIFY(lock.locked);
    window->Text1->setText("kept");
    window->Text10->setText("kept too");

    QTest::keyClick(window->Combo1, Qt::Key_F4);
    QTRY_VERIFY(window->Combo1->isDroppedDown());
    QCOMPARE(answerer.texts, QStringList{"The changes could not be saved."});
    QCOMPARE(refData(folder, "ref1", "Alpha"), QStringLiteral("a1"));
    QCOMPARE(window->Text1->text(), QStringLiteral("kept"));
    QVERIFY(window->blnDirty);

    // Once the other program lets go, the next write-back stores the edits.
    lock.release();
    window->close();
    QCOMPARE(refData(folder, "ref1", "Alpha"), QStringLiteral("kept"));
    QCOMPARE(refComData(folder, "ref10", "Alpha", "Ann"), QStringLiteral("kept too"));
    QCOMPARE(answerer.texts.size(), 1);
  }

  void refusedWriteKeepsMenuClosedUntilSaved()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    bool menuOpened = false;
    frmWiku::setMenuOpener([&](frmWiku&) { menuOpened = true; });
    auto lock = std::make_unique<WriteLock>(folder.database());
    window->Text1->setText("kept");

    QTest::mouseDClick(window->Label1, Qt::LeftButton);
    QCOMPARE(answerer.texts, QStringList{"The changes could not be saved."});
    QVERIFY(!menuOpened);
    QVERIFY(window->Combo1->isLocked());  // so its timer does not show the stored record
    QCOMPARE(window->Text1->text(), QStringLiteral("kept"));

    lock.reset();
    QTest::mouseDClick(window->Label1, Qt::LeftButton);
    QVERIFY(menuOpened);
    QCOMPARE(refData(folder, "ref1", "Alpha"), QStringLiteral("kept"));
    QCOMPARE(answerer.texts.size(), 1);
  }

  void refusedWriteOnClosingStillCloses()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    WriteLock lock(folder.database());
    window->Text1->setText("lost");
    window->close();
    QVERIFY(!window->isVisible());
    QCOMPARE(answerer.texts, QStringList{"The changes could not be saved."});
    lock.release();
    QCOMPARE(refData(folder, "ref1", "Alpha"), QStringLiteral("a1"));
  }

  void recordRefusedToReadIsNotWrittenBack()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1", "a2"});
    folder.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    {
      WriteLock lock(folder.database(), "BEGIN EXCLUSIVE");
      QVERIFY(lock.locked);
      window->Combo1->setListIndex(0);
      window->Combo1_Click();
      QCOMPARE(window->Text1->text(), QString());
    }
    QVERIFY(window->blnDirty);
    window->close();
    QCOMPARE(refData(folder, "ref1", "Alpha"), QStringLiteral("a1"));
    QCOMPARE(refData(folder, "ref2", "Alpha"), QStringLiteral("a2"));
    QVERIFY(answerer.texts.isEmpty());
  }

  void recordWithoutRowIsSkippedSilently()
  {
    ProgramFolder folder;
    folder.addReference(kBook, "Alpha", {"a1"});
    folder.addContact(kBook, "Alpha", "Ann", {"1"});
    auto window = openWindow();
    QVERIFY(window);
    MessageBoxAnswerer answerer;
    folder.exec("DELETE FROM clientesRefData");
    folder.exec("DELETE FROM clientesRefComData");
    window->Text1->setText("edited");
    window->Text10->setText("edited");
    QTest::keyClick(window->Combo1, Qt::Key_F4);
    QTRY_VERIFY(window->Combo1->isDroppedDown());
    QVERIFY(!window->blnDirty);
    window->Combo1->hidePopup();
    window->close();
    QVERIFY(answerer.texts.isEmpty());
    QCOMPARE(folder.value("SELECT count(*) FROM clientesRefData").toInt(), 0);
    QCOMPARE(folder.value("SELECT count(*) FROM clientesRefComData").toInt(), 0);
  }

  void closingStoresPositionFromUserSettings_data()
  {
    QTest::addColumn<QVariant>("formLeft");
    QTest::addColumn<QVariant>("formTop");
    QTest::addColumn<int>("storedLeft");
    QTest::addColumn<int>("storedTop");
    // The window was opened at 1200, 900 and then moved to 3000, 2400.
    QTest::newRow("keys absent: the window's place") << QVariant() << QVariant() << 3000 << 2400;
    QTest::newRow("left stored") << QVariant("777") << QVariant() << 777 << 2400;
    QTest::newRow("no number, out of range: previous values")
        << QVariant("left") << QVariant("40000") << 1200 << 900;
  }
  void closingStoresPositionFromUserSettings()
  {
    QFETCH(QVariant, formLeft);
    QFETCH(QVariant, formTop);
    QFETCH(int, storedLeft);
    QFETCH(int, storedTop);
    ProgramFolder folder;
    folder.setSettings(1200, 900, "fornecedores");
    {
      QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("wiKu"));
      settings.beginGroup("frmWiku_Settings");
      if (formLeft.isValid()) settings.setValue("FormLeft", formLeft);
      if (formTop.isValid()) settings.setValue("FormTop", formTop);
    }
    auto window = openWindow();
    QVERIFY(window);
    platform::setOuterGeometryTwips(window.get(), 3000, 2400, 5655, 6300);
    QTRY_COMPARE(platform::outerLeftTwips(window.get()), 3000);
    window->close();
    QCOMPARE(folder.value("SELECT wiKuLeft FROM abcSystem").toInt(), storedLeft);
    QCOMPARE(folder.value("SELECT wiKuTop FROM abcSystem").toInt(), storedTop);
    QCOMPARE(folder.value("SELECT wiKuSource FROM abcSystem").toString(),
             QStringLiteral("fornecedores"));
  }

 private:
  testsupport::ShellRecorder m_shell;
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
