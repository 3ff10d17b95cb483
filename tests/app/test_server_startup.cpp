// The start on a PostgreSQL server: wiKu.ini's [Database] Server= puts the books there, the
// file is neither needed nor touched, and a server that cannot be used ends the start with a
// message naming it (never its password).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "app/modMain.h"
#include "app/program_database.h"
#include "app/startup.h"
#include "platform/combo_box.h"
#include "store/book_store.h"
#include "support/message_box_answerer.h"
#include "support/program_folder.h"
#include "support/stand_ins.h"
#include "support/test_server.h"
#include "windows/main/frmWiku.h"

using testsupport::TestDatabase;

namespace {

void writeSettings(const testsupport::ProgramFolder& folder, const QString& server) {
  QFile file(folder.path() + "/wiKu.ini");
  if (!file.open(QIODevice::WriteOnly)) qWarning("wiKu.ini was not written");
  file.write(("[Database]\nServer=" + server + "\n").toUtf8());
}

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void closeMainWindow() {
  if (frmWiku* window = modMain::mainWindow()) {
    window->close();
    delete window;
  }
  store::books().close();
  modMain::useServer({}, {});
}

}  // namespace

class TestServerStartup : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    WIKU_REQUIRE_TEST_SERVER();
    qputenv("WIKU_PASSWORD", "");
    modMain::strLanguage.clear();
  }
  void cleanup() { closeMainWindow(); }

  void theServersBooksAreShownAndNoFileIsNeeded() {
    TestDatabase database;
    database.exec("INSERT INTO abcSystem (wikulanguage, wikusource) VALUES ('uk', 'clientes')");
    database.addReference("clientes", "Alpha");
    database.addReference("clientes", "Beta");
    testsupport::ProgramFolder folder;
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

    // The find index lives in a file: on a server Ctrl+F says so and opens nothing.
    testsupport::MessageBoxAnswerer answers;
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main->Combo1, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(answers.texts, QStringList{"Find works on books in a file only."});
    QCOMPARE(modMain::mainWindow(), main);
  }

  void aServerThatCannotBeUsedEndsTheStart_data() {
    QTest::addColumn<QString>("setup");   // a statement on the database, or a changed address
    QTest::addColumn<QString>("reason");  // in the message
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
    QVERIFY2(message.contains(database.name()), qPrintable(message));
    QVERIFY(!message.contains("s3cret"));
    QCOMPARE(bytesOf(folder.database()), file);
    QVERIFY(!QDir(folder.path() + "/backups").exists());
  }
};

QTEST_MAIN(TestServerStartup)
#include "test_server_startup.moc"
