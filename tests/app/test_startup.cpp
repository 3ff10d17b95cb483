/*
 * Runs modMain::subStartup on temporary folders and checks what it opens, writes, leaves alone and
 * tells. Start gives a portable program, with wiKu.mdb in the program's own folder; Installation
 * gives an installed one, with separate program, settings and data folders. System messages are
 * collected by a recorder, and modal windows are answered or dismissed by a ModalWatch. The data
 * path, language, password, main window and environment belong to the process, so the tests reset
 * them and close the window between starts: a start that finds a main window open leaves it as it
 * is.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

#include <unistd.h>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "app/startup.h"
#include "common/modal_watch.h"
#include "platform/data_folder.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/system_message.h"
#include "store/store_state.h"
#include "support/file_lock.h"
#include "support/folder_snapshot.h"
#include "support/program_folder.h"
#include "support/scoped_environment.h"
#include "support/stand_ins.h"
#include "windows/common/frmLanguage.h"
#include "windows/main/frmWiku.h"

namespace {

// The recorder joins title and text with "|". The tests compare this message whole, line ends
// included.
const QString kCriticalMessage =
    QStringLiteral("wiKu|This is one application\r\n critical error warning.\r\n");

// Harmless when no window is open. Tests call it between starts and the destructors below call it
// again, which relies on mainWindow() giving null once the window is deleted.
void closeMainWindow() {
  if (frmWiku* window = modMain::mainWindow()) {
    window->close();
    delete window;
  }
}

// A program folder for one start; the main window the start opened is closed before the
// folder goes away.
struct Start {
  // The default language lets the start go straight to the main window; a test that wants the
  // language chooser passes one that is not stored as a known code.
  explicit Start(const QString& language = QStringLiteral("uk"), const QString& password = {})
      : folder(language, password) {}
  ~Start() { closeMainWindow(); }
  testsupport::ProgramFolder folder;
};

// SQLite compares the name with = by exact case, so the table must be spelled as it was created.
bool hasTable(const testsupport::ProgramFolder& folder, const QString& table) {
  return folder
             .value("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {table})
             .toInt() == 1;
}

// Gives empty bytes for anything that cannot be opened, a folder included, so callers that must
// tell these apart check the kind of the path themselves.
QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testsupport::FileLock;

// QVERIFY returns from this helper only. A failure marks the test as failed, but the calling
// function carries on. Existing contents are replaced.
void writeFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(contents);
}

// An installed program in a temporary folder: bin/ holds the program, share/wiku/ the
// installation-wide wiKu.ini, and the person's data folder lies under XDG_DATA_HOME=data.
struct Installation {
  // Makes the program's and the installation's folders but not the person's data folder, which a
  // first start has to create by itself.
  Installation() {
    QDir().mkpath(bin());
    QDir().mkpath(platform::installationFolder(bin()));
    writeFile(settings(), "[Maker]\nMail=maker@example.org\nNotice=Installed notice\n");
  }
  // Runs before the members are destroyed, so the window and the database file are closed while
  // the temporary folder still exists.
  ~Installation() {
    closeMainWindow();
    store::dbMain.Close();
  }
  QString bin() const { return dir.filePath("bin"); }
  QString data() const { return dir.filePath("data/wiKu"); }
  QString settings() const { return platform::installationFolder(bin()) + "/wiKu.ini"; }

  // Must stay the first member: the two below take their paths from it when they are built.
  // Members are destroyed in reverse, so the environment and the program folder are put back
  // before the folder is removed.
  QTemporaryDir dir;
  testsupport::ProgramFolderAt placed{bin()};
  testsupport::ScopedEnvironment xdgDataHome{"XDG_DATA_HOME", dir.filePath("data")};
};

// Answers the language chooser with its preselected Portuguese.
void chooseLanguage(QWidget* window) {
  // Any other modal window is dismissed, so an unexpected one cannot block the start; its name
  // still shows up in watch.shown.
  auto* chooser = qobject_cast<frmLanguage*>(window);
  if (!chooser) return ModalWatch::dismiss(window);
  QTest::mouseClick(chooser->Command1, Qt::LeftButton);
}

}  // namespace

// init and cleanup frame each data row with a fresh message recorder, so a test sees only the
// messages of its own starts.
class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Set again for each row, because a start takes the variable out of the environment.
    qputenv("WIKU_PASSWORD", "");
    m_messages = std::make_unique<testsupport::SystemMessageRecorder>();
    // A language left from an earlier test could otherwise pass for one read from the database.
    modMain::strLanguage.clear();
  }
  // Ends the old recorder before init makes the next. Assigning over it would build the new one
  // first, and the two would exist side by side for a moment.
  void cleanup() { m_messages.reset(); }

  void dataFolderRule() {
    Start start;
    QVERIFY(modMain::subStartup());
    QCOMPARE(modMain::strDataPath, start.folder.path());
    QCOMPARE(modMain::databaseFile(), start.folder.path() + "/wiKu.mdb");
    // Needed before the second start, which would otherwise find the window open, leave it and
    // return true.
    closeMainWindow();

    // The next part needs a root folder without the file, and the test must not touch a real one.
    if (QFileInfo::exists("/wiKu.mdb")) QSKIP("this machine has a /wiKu.mdb");
    // For the root the data path is the empty string, because "/wiKu.mdb" is appended to it: ""
    // gives "/wiKu.mdb", where "/" would give "//wiKu.mdb".
    testsupport::ProgramFolderAt root("/");
    ModalWatch watch;
    QVERIFY(!modMain::subStartup());
    QCOMPARE(modMain::strDataPath, QString());
    QCOMPARE(modMain::databaseFile(), QStringLiteral("/wiKu.mdb"));
    QCOMPARE(modMain::outputFile(), QStringLiteral("/output.txt"));
    QCOMPARE(m_messages->messages, QStringList{kCriticalMessage});
  }

  // The first start of an installed program makes the person's data folder with a fresh
  // database and asks for the language; the next start finds both. Nothing is written into
  // the installation.
  void installedProgramKeepsPersonData() {
    Installation installation;
    const QStringList installationBefore =
        testsupport::folderSnapshot(installation.dir.filePath("share"));
    {
      // The block ends this watch before the second start sets up its own, whose list must stay
      // empty.
      ModalWatch watch(chooseLanguage);
      QVERIFY(modMain::subStartup());
      QCOMPARE(watch.shown, QStringList{"frmLanguage"});
    }
    QCOMPARE(modMain::strDataPath, installation.data());
    QCOMPARE(modMain::databaseFile(), installation.data() + "/wiKu.mdb");
    QVERIFY(modMain::mainWindow());
    QVERIFY(testsupport::ownerAlone(installation.data()));
    QVERIFY(QFileInfo(modMain::outputFile()).isFile());
    QVERIFY(testsupport::ownerAlone(installation.data() + "/wiKu.ini"));
    // The person's new wiKu.ini names the installation's settings file by its full path.
    QVERIFY(bytesOf(installation.data() + "/wiKu.ini").contains(installation.settings().toUtf8()));
    QCOMPARE(testsupport::folderSnapshot(installation.bin()), QStringList());
    QCOMPARE(testsupport::folderSnapshot(installation.dir.filePath("share")), installationBefore);
    QVERIFY(m_messages->messages.isEmpty());
    closeMainWindow();
    // With window and database closed, the second start has to open the file anew, as a new run of
    // the program would.
    store::dbMain.Close();

    // The first start stored Portuguese in the database, so the chooser must not come back.
    ModalWatch watch;
    QVERIFY(modMain::subStartup());
    QVERIFY(watch.shown.isEmpty());
    QCOMPARE(modMain::strLanguage, QStringLiteral("pt"));
  }

  // A setting of the person's own wiKu.ini wins; the installation's fills in the rest. The
  // help texts come from the installation.
  void installedSettingsAndHelp() {
    Installation installation;
    QVERIFY(QDir().mkpath(installation.data()));
    // Gives the mail address but no Notice, so one start shows both cases: the address comes from
    // this file and the notice from the installation's.
    writeFile(installation.data() + "/wiKu.ini", "[Maker]\nMail=person@example.org\n");
    Start start;  // a database with its language; the folder is not the program's
    QVERIFY(QFile::copy(start.folder.database(), installation.data() + "/wiKu.mdb"));
    // Building Start above made its own folder the program's. This puts the installation's bin/
    // back before the program starts.
    testsupport::ProgramFolderAt placed(installation.bin());
    QVERIFY(modMain::subStartup());
    QCOMPARE(catalogue::strMakerMail, QStringLiteral("person@example.org"));
    QCOMPARE(platform::installationSettings().notice, QStringLiteral("Installed notice"));
    testsupport::ShellRecorder shell;
    modMain::mainWindow()->subShowHelp();
    // The "uk" in the file name is the language stored in the copied database.
    QCOMPARE(shell.opened,
             QStringList{platform::installationFolder(installation.bin()) + "/help-uk.txt"});
  }

  // A program folder holding wiKu.mdb is portable even where an installation lies around it.
  void portableFolderWins() {
    Installation installation;
    Start start;
    // Both files are needed: a portable folder without output.txt ends the start, as
    // missingFileEnds shows.
    for (const char* file : {"wiKu.mdb", "output.txt"})
      QVERIFY(QFile::copy(start.folder.path() + "/" + file, installation.bin() + "/" + file));
    testsupport::ProgramFolderAt placed(installation.bin());
    QVERIFY(modMain::subStartup());
    QCOMPARE(modMain::strDataPath, installation.bin());
    QVERIFY(!QFileInfo::exists(installation.data()));
  }

  // What keeps an installed program from starting is told, naming the path, and changes
  // nothing anywhere.
  void installedStartRefused_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("path");    // in the installation's folder: what the message names
    QTest::addColumn<QString>("reason");  // empty: the system's own words, in its language
    QTest::newRow("a file in the data folder's place") << "file"
                                                       << "data/wiKu"
                                                       << "data/wiKu is a file, not a folder";
    QTest::newRow("read-only home") << "read-only"
                                    << "data/wiKu"
                                    << "";
    QTest::newRow("installed settings are a folder") << "settings folder"
                                                     << "share/wiku/wiKu.ini"
                                                     << "is a folder, not a file";
    QTest::newRow("installed settings unreadable") << "settings unreadable"
                                                   << "share/wiku/wiKu.ini"
                                                   << "";
    QTest::newRow("damaged database") << "damaged"
                                      << "data/wiKu/wiKu.mdb"
                                      << "not a database";
  }
  void installedStartRefused() {
    QFETCH(QString, fault);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // The superuser can read and write in spite of permission bits, so these two faults would not
    // arise and the start would not be refused.
    const bool needsPermissions = fault == "read-only" || fault == "settings unreadable";
    if (needsPermissions && ::geteuid() == 0) QSKIP("permissions do not bind the superuser");
    Installation installation;
    // One path serves twice: the fault is put there and the message must name it.
    const QString named = installation.dir.filePath(path);
    if (fault == "file") {
      QVERIFY(QDir().mkpath(installation.dir.filePath("data")));
      writeFile(named, "not a folder");
    } else if (fault == "read-only") {
      // data/ exists but allows only reading and entering, so the start cannot create wiKu inside
      // it.
      QVERIFY(QDir().mkpath(installation.dir.filePath("data")));
      QVERIFY(QFile::setPermissions(installation.dir.filePath("data"),
                                    QFile::ReadOwner | QFile::ExeOwner));
    } else if (fault == "settings folder") {
      // Installation has already written wiKu.ini, and a folder cannot take its name while the
      // file is there.
      QVERIFY(QFile::remove(named));
      QVERIFY(QDir().mkpath(named));
    } else if (fault == "settings unreadable") {
      QVERIFY(QFile::setPermissions(named, QFile::WriteOwner));
    } else {
      QVERIFY(QDir().mkpath(installation.data()));
      // 4096 times "x" has no SQLite header. The output and settings files are put beside it so
      // that the start need not create them and gets as far as opening the database.
      writeFile(named, QByteArray(4096, 'x'));
      writeFile(installation.data() + "/output.txt", "");
      writeFile(installation.data() + "/wiKu.ini", "");
    }
    // Taken after the fault is in place, so any difference later was made by the start.
    const QStringList before = testsupport::folderSnapshot(installation.dir.path());

    ModalWatch watch;
    QVERIFY(!modMain::subStartup());
    QVERIFY(watch.shown.isEmpty());
    QVERIFY(!modMain::mainWindow());
    QCOMPARE(m_messages->messages.size(), 1);
    const QString message = m_messages->messages.constFirst();
    QVERIFY2(message.startsWith("wiKu|") && message.contains(named) && message.contains(reason),
             qPrintable(message));
    QCOMPARE(testsupport::folderSnapshot(installation.dir.path()), before);
    // Gives the owner full access again before the temporary folder is removed. The result is not
    // checked: in the rows about share/ there is no data folder to change.
    QFile::setPermissions(installation.dir.filePath("data"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void missingFileEnds_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("no output.txt") << "output.txt";
    QTest::newRow("no wiKu.mdb") << "wiKu.mdb";
  }
  void missingFileEnds() {
    QFETCH(QString, file);
    Start start;
    QVERIFY(QFile::remove(start.folder.path() + "/" + file));
    ModalWatch watch;
    QVERIFY(!modMain::subStartup());
    QCOMPARE(m_messages->messages, QStringList{kCriticalMessage});
    QVERIFY(watch.shown.isEmpty());
    QVERIFY(!modMain::mainWindow());
    // Asked only where wiKu.mdb is still there. It shows that the missing output.txt is noticed
    // before the notes tables are created.
    if (file == "output.txt") QVERIFY(!hasTable(start.folder, "clientesRefMemo"));
  }

  void createsMissingNotesTablesOnce() {
    Start start;
    QVERIFY(!hasTable(start.folder, "clientesRefMemo"));
    QVERIFY(modMain::subStartup());
    QVERIFY(hasTable(start.folder, "clientesRefMemo"));
    QVERIFY(hasTable(start.folder, "fornecedoresRefMemo"));
    closeMainWindow();

    // The row marks the table: if the second start made it anew, "kept" would be gone.
    start.folder.exec("INSERT INTO clientesRefMemo (ref, ref15) VALUES ('Acme', 'kept')");
    QVERIFY(modMain::subStartup());
    QCOMPARE(start.folder.value("SELECT ref15 FROM clientesRefMemo").toString(), "kept");
    QVERIFY(m_messages->messages.isEmpty());
  }

  // A file made by another tool may lack the indexes; they are made once at start-up, and
  // a file another program is writing to still opens without them.
  void createsMissingIndexes() {
    const QString countIndexes =
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'");
    Start start;
    start.folder.exec("DROP INDEX clientesRef_ref");
    start.folder.exec("DROP INDEX fornecedoresRefComData_ref_com");
    {
      // This lock lets others read, so the start succeeds but cannot write. The window is closed
      // inside the block so that the next start, after the lock is released, does its full work.
      FileLock lock(start.folder.database());
      QVERIFY(modMain::subStartup());
      closeMainWindow();
    }
    // The file had 8 indexes and lost 2 above; 6 means that the locked start added none.
    QCOMPARE(start.folder.value(countIndexes).toInt(), 6);
    QVERIFY(modMain::subStartup());
    // 6 + 4 = 10: the two dropped indexes are back, and the start added two more that the file did
    // not have.
    QCOMPARE(start.folder.value(countIndexes).toInt(), 10);
    // SQLite uses an index only for comparisons of the same collation, so without NOCASE it would
    // not serve a search that ignores case.
    QVERIFY(start.folder.value("SELECT sql FROM sqlite_master WHERE name = 'clientesRef_ref'")
                .toString()
                .contains("NOCASE"));
    QVERIFY(m_messages->messages.isEmpty());
  }

  void supplierNotesTableAlreadyThere() {
    Start start;
    // Just one of the two notes tables exists beforehand. The start must add the other and neither
    // fail on this one nor replace it.
    start.folder.exec("CREATE TABLE fornecedoresRefMemo (ref TEXT (100), ref15 TEXT)");
    start.folder.exec("INSERT INTO fornecedoresRefMemo VALUES ('Acme', 'kept')");
    QVERIFY(modMain::subStartup());
    QVERIFY(hasTable(start.folder, "clientesRefMemo"));
    QCOMPARE(start.folder.value("SELECT ref15 FROM fornecedoresRefMemo").toString(), "kept");
    QVERIFY(modMain::mainWindow());
  }

  void readOnlyDatabaseIsMadeWritable() {
    Start start;
    const QString file = start.folder.database();
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    QVERIFY(modMain::subStartup());
    // Looks at the permission bits themselves, which the start has to put back before it can
    // write.
    QVERIFY(QFile::permissions(file) & QFile::WriteOwner);
    QVERIFY(hasTable(start.folder, "clientesRefMemo"));  // written through the program
  }

  void storedLanguageOpensMainWindow() {
    Start start(QStringLiteral("uk"));
    ModalWatch watch;
    QVERIFY(modMain::subStartup());
    QVERIFY(watch.shown.isEmpty());
    QCOMPARE(modMain::strLanguage, QStringLiteral("uk"));
    QCOMPARE(catalogue::strCapPoBox, QStringLiteral("  Po Box"));
    frmWiku* window = modMain::mainWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Customers"));

    // A start while the main window is open leaves that window as it is.
    QVERIFY(modMain::subStartup());
    // The second start reports success and keeps the same window object.
    QCOMPARE(modMain::mainWindow(), window);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // topLevelWidgets also lists hidden windows, so a second main window that was made but not
    // shown would be counted.
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](const QWidget* w) { return qobject_cast<const frmWiku*>(w); }),
             1);
  }

  // The password opens the file, through the language chooser's second run as well, and no
  // program the main window starts inherits it.
  void passwordLeavesTheEnvironment() {
    const QString password = QStringLiteral("Pw-in-env-3");
    Start start(QString(), password);
    // Cleared after Start has built its protected database, so that only the environment can
    // supply the password to the program.
    store::strPassword.clear();
    qputenv("WIKU_PASSWORD", password.toUtf8());
    ModalWatch watch([](QWidget* window) {
      auto* chooser = qobject_cast<frmLanguage*>(window);
      if (!chooser) return ModalWatch::dismiss(window);
      QTest::mouseClick(chooser->Command1, Qt::LeftButton);
    });
    QVERIFY(modMain::subStartup());
    QCOMPARE(watch.shown, QStringList{"frmLanguage"});
    QVERIFY(modMain::mainWindow());
    // The language was written to the protected file, so the password was still at hand after the
    // chooser closed.
    QCOMPARE(start.folder.value("SELECT wiKuLanguage FROM abcSystem").toString(), "pt");
    QVERIFY(m_messages->messages.isEmpty());

    QVERIFY(!qEnvironmentVariableIsSet("WIKU_PASSWORD"));
    // A QProcess that is given no environment of its own inherits this process's, and "env" prints
    // what it received.
    QProcess child;
    child.start(QStringLiteral("env"), {});
    QVERIFY(child.waitForFinished());
    const QByteArray environment = child.readAllStandardOutput();
    // Shows that the listing was really read; on empty output the two checks for absence would
    // pass without proving anything.
    QVERIFY(environment.contains("HOME="));
    QVERIFY(!environment.contains("WIKU_PASSWORD") && !environment.contains(password.toUtf8()));
  }

  void unusableDatabaseIsReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("random bytes") << "random bytes"
                                  << "not a database";
    // SQLite takes a file of zero bytes for a valid database without tables, so the reason is the
    // one for a missing abcSystem and not "not a database".
    QTest::newRow("empty file") << "empty file"
                                << "not a wiKu database";
    QTest::newRow("no abcSystem") << "no abcSystem"
                                  << "not a wiKu database";
    QTest::newRow("folder in its place") << "folder"
                                         << "cannot be opened";
    QTest::newRow("wrong password") << "wrong password"
                                    << "password does not fit";
    QTest::newRow("locked by another program") << "locked"
                                               << "locked by another program";
  }
  void unusableDatabaseIsReported() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString rightPassword = QStringLiteral("Right-Pw-1");
    const QString wrongPassword = QStringLiteral("Wrong-Pw-2");
    // Only the wrong-password row protects its file; the others have none, so their faults are met
    // without a password.
    Start start(QStringLiteral("uk"), kind == "wrong password" ? rightPassword : QString());
    const QString file = start.folder.database();
    if (kind == "wrong password") qputenv("WIKU_PASSWORD", wrongPassword.toUtf8());
    if (kind == "no abcSystem") start.folder.exec("DROP TABLE abcSystem");
    if (kind == "random bytes" || kind == "empty file" || kind == "folder") {
      QVERIFY(QFile::remove(file));
      if (kind == "folder") {
        QVERIFY(QDir().mkdir(file));
      } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The fixed seed gives the same bytes on each run. For "empty file" the loop condition is
        // false from the start, so the file is created and stays empty.
        QRandomGenerator random(42);
        for (int i = 0; kind == "random bytes" && i < 4096; ++i)
          f.putChar(char(random.bounded(256)));
      }
    }
    const QByteArray before = bytesOf(file);
    std::unique_ptr<FileLock> lock;
    if (kind == "locked") {
      // BEGIN EXCLUSIVE keeps other connections from reading too, so this start must fail, unlike
      // the one under the lighter lock in createsMissingIndexes.
      lock = std::make_unique<FileLock>(file, "BEGIN EXCLUSIVE");
      QVERIFY(lock->locked);
    }

    ModalWatch watch;
    QVERIFY(!modMain::subStartup());
    lock.reset();

    QVERIFY(watch.shown.isEmpty());  // no chooser coming back after every OK
    QVERIFY(!modMain::mainWindow());
    const QStringList messages = m_messages->messages;
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith("wiKu|"), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(file), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(reason), qPrintable(messages[0]));
    QVERIFY(!messages[0].contains(rightPassword) && !messages[0].contains(wrongPassword));
    // A folder must still be a folder and a file a file. The comparison of bytes below cannot show
    // this, as bytesOf gives nothing for a folder either time.
    QCOMPARE(QFileInfo(file).isDir(), kind == "folder");
    QCOMPARE(bytesOf(file), before);
  }

  void chooserStoresTheLanguage_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("option");  // the option clicked, or none
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    // No option is clicked, so OK takes the preselected Portuguese. Its caption equals the Spanish
    // one; the code column tells the two apart.
    QTest::newRow("OK untouched") << ""
                                  << ""
                                  << "pt"
                                  << "Clientes";
    QTest::newRow("Spanish") << ""
                             << "Option3"
                             << "es"
                             << "Clientes";
    // The stored "PT" is not the code "pt", so the start asks again and overwrites it with the
    // choice.
    QTest::newRow("English over a stored PT") << "PT"
                                              << "Option2"
                                              << "uk"
                                              << "Customers";
  }
  void chooserStoresTheLanguage() {
    QFETCH(QString, stored);
    QFETCH(QString, option);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    Start start(stored);
    ModalWatch watch([&](QWidget* window) {
      auto* chooser = qobject_cast<frmLanguage*>(window);
      if (!chooser) return ModalWatch::dismiss(window);
      // The radio buttons are found by object name, so renaming Option2 or Option3 in the chooser
      // breaks these rows.
      if (!option.isEmpty())
        QTest::mouseClick(chooser->findChild<QRadioButton*>(option), Qt::LeftButton);
      QTest::mouseClick(chooser->Command1, Qt::LeftButton);
    });
    QVERIFY(modMain::subStartup());
    QCOMPARE(watch.shown, QStringList{"frmLanguage"});
    // The choice has to reach both places: the database for later starts and strLanguage for this
    // one.
    QCOMPARE(start.folder.value("SELECT wiKuLanguage FROM abcSystem").toString(), code);
    QCOMPARE(modMain::strLanguage, code);
    QVERIFY(hasTable(start.folder, "clientesRefMemo"));
    QVERIFY(hasTable(start.folder, "fornecedoresRefMemo"));
    QVERIFY(modMain::mainWindow());
    QCOMPARE(modMain::mainWindow()->windowTitle(), caption);
  }

 private:
  // A pointer, because the recorder must live for one row only while the test object lasts for the
  // whole run.
  std::unique_ptr<testsupport::SystemMessageRecorder> m_messages;
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
