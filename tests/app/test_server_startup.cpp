// The start on a PostgreSQL server: wiKu.ini's [Database] Server= puts the books there, the
// file is neither needed nor touched, and a server that cannot be used ends the start with a
// message naming it (never its password).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/modMain.h"
#include "app/program_database.h"
#include "app/startup.h"
#include "common/modal_watch.h"
#include "platform/combo_box.h"
#include "store/book_store.h"
#include "support/message_box_answerer.h"
#include "support/program_folder.h"
#include "support/stand_ins.h"
#include "support/test_server.h"
#include "windows/common/frmPassword.h"
#include "windows/main/frmWiku.h"

using testsupport::TestDatabase;

namespace {

// Opening with WriteOnly empties an existing wiKu.ini, so the file holds just this one section.
// The permissions are set while it is still empty, before the address and a possible password go
// in. By default others may read the file, which matters to the password tests below.
void writeSettings(const testsupport::ProgramFolder& folder, const QString& server,
                   QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther) {
  QFile file(folder.path() + "/wiKu.ini");
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(permissions))
    qWarning("wiKu.ini was not written");
  file.write(("[Database]\nServer=" + server + "\n").toUtf8());
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Undoes what a start leaves in the process, so the next row begins without a window, open books
// or a chosen server. The window goes first, since it shows the store's books. It is deleted
// explicitly because close() alone just hides a Qt widget that is not set to delete itself.
void closeMainWindow() {
  if (frmWiku* window = modMain::mainWindow()) {
    window->close();
    delete window;
  }
  store::books().close();
  modMain::useServer({}, {});
}

}  // namespace

// Each test makes a database on the test server and a program folder, writes the address to
// wiKu.ini and runs modMain::subStartup. Qt Test calls cleanup after the test function has
// returned, so the window and the books' connection outlive that function's local database and
// folder.
class TestServerStartup : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    WIKU_REQUIRE_TEST_SERVER();
    // Replaces whatever the environment of the test run holds, which the start would otherwise
    // take as a password.
    qputenv("WIKU_PASSWORD", "");
    modMain::strLanguage.clear();
  }
  void cleanup() { closeMainWindow(); }

  void theServersBooksAreShownAndNoFileIsNeeded() {
    TestDatabase database;
    // With a language stored, the start goes straight to the main window; no ModalWatch is there
    // yet to answer a language chooser.
    database.exec("INSERT INTO abcSystem (wikulanguage, wikusource) VALUES ('uk', 'clientes')");
    database.addReference("clientes", "Alpha");
    database.addReference("clientes", "Beta");
    testsupport::ProgramFolder folder;
    // Removed before the start, so the later check that it does not exist shows that the start did
    // not make a new one.
    QVERIFY(QFile::remove(folder.database()));
    writeSettings(folder, database.conninfo());
    testsupport::SystemMessageRecorder messages;
    QVERIFY(modMain::subStartup());
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(modMain::booksOnServer());
    frmWiku* main = modMain::mainWindow();
    QVERIFY(main);
    QStringList shown;
    for (int i = 0; i < main->Combo1->count(); ++i) shown << main->Combo1->entry(i);
    QCOMPARE(shown, (QStringList{"Alpha", "Beta"}));
    QVERIFY(!QFile::exists(folder.database()));
    QVERIFY(!QDir(folder.path() + "/backups").exists());

    // Ctrl+F opens the find window on the server's books as on a file.
    QStringList opened;
    // The key click returns only when the modal window it opens has closed, so the handler must
    // dismiss that window or the test would hang.
    ModalWatch watch([&](QWidget* window) {
      opened << window->metaObject()->className();
      ModalWatch::dismiss(window);
    });
    QApplication::setActiveWindow(main);
    // Qt delivers shortcuts to the active window only, hence the wait before the key is sent.
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main->Combo1, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(opened, QStringList{"frmFind"});
    QCOMPARE(modMain::mainWindow(), main);
  }

  void aServerThatCannotBeUsedEndsTheStart_data() {
    QTest::addColumn<QString>("setup");   // a statement on the database, or a changed address
    QTest::addColumn<QString>("reason");  // in the message
    // What follows "address:" is added to the end of the connection string. libpq takes the last
    // value of a repeated keyword, so host=/nonexistent replaces the real host while the database
    // name stays.
    QTest::newRow("wrong address") << "address:host=/nonexistent password=s3cret"
                                   << "/nonexistent";
    QTest::newRow("login refused") << "address:user=wiku_nobody password=s3cret"
                                   << "wiku_nobody";
    QTest::newRow("without the tables") << "DROP TABLE abcSystem"
                                        << "not a wiKu database";
    QTest::newRow("another program's") << "ALTER TABLE abcSystem DROP COLUMN wikuuser"
                                       << "another program";
    QTest::newRow("a column missing") << "ALTER TABLE clientesRefCom DROP COLUMN com"
                                      << "clientesRefCom has no column com";
  }
  void aServerThatCannotBeUsedEndsTheStart() {
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    TestDatabase database;
    QString server = database.conninfo();
    // The prefix is eight characters long, so mid(8) leaves "host=/nonexistent ..." or
    // "user=wiku_nobody ...". Any other setup is run as SQL on a database that is otherwise
    // complete.
    if (setup.startsWith("address:"))
      server += " " + setup.mid(8);
    else
      database.exec(setup);
    testsupport::ProgramFolder folder;
    const QByteArray file = bytesOf(folder.database());
    writeSettings(folder, server);
    testsupport::SystemMessageRecorder messages;
    QVERIFY(!modMain::subStartup());
    QCOMPARE(messages.messages.size(), 1);
    const QString message = messages.messages.constFirst();
    QVERIFY2(message.contains("could not be opened") && message.contains(reason),
             qPrintable(message));
    // Holds for the changed addresses too, since they replace the host or the user but not the
    // database name.
    QVERIFY2(message.contains(database.name()), qPrintable(message));
    QVERIFY(!message.contains("s3cret"));
    // The local wiKu.mdb is still in the folder here; a failed server start must not fall back to
    // it or alter it.
    QCOMPARE(bytesOf(folder.database()), file);
    QVERIFY(!QDir(folder.path() + "/backups").exists());
  }

  // A login the server asks a password of, which no source gives: the password window asks,
  // masked, and what is typed there opens the books or is refused by the server.
  void aPasswordTheServerWantsIsAsked_data() {
    QTest::addColumn<QString>("inSettings");  // password= in wiKu.ini's Server
    QTest::addColumn<bool>("ownerOnly");      // wiKu.ini is readable by its owner only
    QTest::addColumn<QString>("typed");       // empty: the window is cancelled; "-": none asks
    QTest::addColumn<QString>("reason");      // in the message; empty: the books are shown
    QTest::newRow("right password") << "" << false << "RightPw7"
                                    << "";
    QTest::newRow("wrong password") << "" << false << "Wrong-Pw-8"
                                    << "password authentication failed";
    QTest::newRow("cancelled") << "" << false << ""
                               << "no password was given";
    // A password in a wiKu.ini others may read is not used: the window asks instead.
    QTest::newRow("in a wiKu.ini others read") << "RightPw7" << false << "RightPw7"
                                               << "";
    QTest::newRow("in the owner's wiKu.ini") << "RightPw7" << true << "-"
                                             << "";
  }
  void aPasswordTheServerWantsIsAsked() {
    QFETCH(QString, inSettings);
    QFETCH(bool, ownerOnly);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    TestDatabase database;
    database.addReference("clientes", "Alpha");
    database.makeRole("ana", false, "RightPw7");
    // The settings row belongs to a login: wikuuser must be the role's full name, which is the
    // database name followed by "_ana".
    database.exec(
        "INSERT INTO abcSystem (wikuuser, wikulanguage, wikusource) VALUES ($1, 'uk', "
        "'clientes')",
        {database.name() + "_ana"});
    testsupport::ProgramFolder folder;
    const QString server =
        database.conninfoAs("ana") + (inSettings.isEmpty() ? "" : " password=" + inSettings);
    // The two sets differ in ReadOther alone, and that bit decides whether the password in the
    // file is used or the window asks.
    writeSettings(folder, server,
                  ownerOnly ? QFile::ReadOwner | QFile::WriteOwner
                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    testsupport::SystemMessageRecorder messages;
    bool masked = false;
    ModalWatch watch([&](QWidget* window) {
      auto* asking = qobject_cast<frmPassword*>(window);
      if (!asking) return ModalWatch::dismiss(window);
      // Noted before the cancelled row leaves, so masking is checked there as well.
      masked = asking->Text1->echoMode() == QLineEdit::Password;
      // An empty text stands for cancelling. The "-" row expects no window at all; if one came,
      // the check of watch.shown would fail.
      if (typed.isEmpty()) return ModalWatch::dismiss(window);
      QTest::keyClicks(asking->Text1, typed);
      QTest::mouseClick(asking->Command1, Qt::LeftButton);
    });
    const bool started = modMain::subStartup();
    // Works both ways: a row without a reason must start, and a row with one must not.
    QVERIFY2(started == reason.isEmpty(), qPrintable(messages.messages.join(' ')));
    // Exactly one window also for the wrong password: a refusal ends the start and does not ask
    // again.
    QCOMPARE(watch.shown, typed == "-" ? QStringList() : QStringList{"frmPassword"});
    QVERIFY(masked || typed == "-");
    if (reason.isEmpty()) {
      QVERIFY(messages.messages.isEmpty());
      QVERIFY(modMain::mainWindow());
      QCOMPARE(modMain::mainWindow()->Combo1->entry(0), "Alpha");
      return;
    }
    QCOMPARE(messages.messages.size(), 1);
    const QString message = messages.messages.constFirst();
    QVERIFY2(message.contains(reason), qPrintable(message));
    // Neither password may appear, whether it was typed or came from the settings.
    QVERIFY(!message.contains("Wrong-Pw-8") && !message.contains("RightPw7"));
  }
};

// The tests open real windows, so they need a QApplication.
QTEST_MAIN(TestServerStartup)
#include "test_server_startup.moc"
