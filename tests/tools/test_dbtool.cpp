/*
 * Drives the wiku-db commands through a ToolRunner against throwaway program folders, then judges
 * a run by its exit code, its text and the files it leaves. Code 0 stands for success, 1 for a
 * refusal or a fault found, 2 for a wrong command line. Results are read back by a path of their
 * own, straight through SQLCipher or as raw bytes, so a mistake in the tool does not hide itself.
 * The maintenance functions behind the tool and behind wiKu's start are also called directly,
 * sharing the backups folder, the lock file and the names of unfinished copies with the commands.
 */
#include <sqlcipher/sqlite3.h>
#include <sys/file.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

#include "maintenance/backups.h"
#include "maintenance/database_check.h"
#include "maintenance/program_lock.h"
#include "maintenance/unfinished_copies.h"
#include "platform/data_folder.h"
#include "store/book.h"
#include "store/dao.h"
#include "store/database_file_private.h"
#include "support/file_lock.h"
#include "support/program_folder.h"
#include "tool_runner.h"

using testsupport::fileContents;
using testsupport::ProgramFolder;
using testsupport::ScopedEnvironment;
using testsupport::ToolRunner;

namespace {

// The customer references as another tool reads them with PASSWORD; {"unreadable"} when the
// file does not open with it.
QStringList references(const QString& path, const QString& password) {
  // The mark "unreadable" stands until a statement has been prepared, so an empty list means
  // something else: the file opened and its table has no rows.
  sqlite3* db = nullptr;
  QStringList names{"unreadable"};
  // Read-only on purpose: reading a result must not repair it. A connection that may write would
  // roll back a journal left beside the file and so hide what the tool had failed to do.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    const QByteArray key = password.toUtf8();
    // The key has to be set before the first statement. SQLite reads no page on opening, so a
    // wrong key is noticed only when the prepare below reads the schema. Without a password the
    // call is left out and the file is read as a plain one.
    if (!password.isEmpty()) sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT ref FROM clientesRef ORDER BY rowid", -1, &statement,
                           nullptr) == SQLITE_OK) {
      names.clear();
      while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no branch here. The
    // close below also runs after a failed open, since SQLite may hand out a handle even then.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return names;
}

// A plain SQLite file begins with this text. An encrypted one has no readable header, as SQLCipher
// keeps its salt in the first bytes.
bool isPlain(const QString& path) {
  return fileContents(path).startsWith("SQLite format 3");
}

// Empty files named as backups made at the given times.
void fakeBackups(const QString& database, const QList<QDateTime>& times) {
  // The times live in the names alone, as in wiKu-2026-01-02_03-04-05.mdb. The files are empty:
  // good for listing and counting, not for restoring from. A failed QVERIFY leaves only this
  // helper, and the calling test runs on, already marked as failed.
  QDir().mkpath(maintenance::backupsFolder(database));
  for (const QDateTime& time : times) {
    QFile file(QDir(maintenance::backupsFolder(database))
                   .filePath("wiKu-" + time.toString("yyyy-MM-dd_HH-mm-ss") + ".mdb"));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
}

// A file with CONTENTS last written SECONDS_AGO, as a stopped run leaves it.
void leaveBehind(const QString& path, const QByteArray& contents = "partial pages",
                 int secondsAgo = 3600) {
  // Opening for writing cuts an existing file down to nothing and fills it again. The flush has to
  // come before the time is set, since buffered bytes written later would make the file look new.
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(contents);
  QVERIFY(file.flush());
  QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                           QFileDevice::FileModificationTime));
}

int execute(sqlite3* db, const QString& sql) {
  // Runs several statements in one go and stops at the first that fails, returning its code.
  // SQLITE_OK therefore vouches for the whole text.
  return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

// The database and its hot journal as a program stopped in the middle of a transaction leaves
// them, copied into FOLDER while the transaction has written uncommitted pages into the file.
void copyMidTransaction(const QString& database, const QString& password, const QString& folder) {
  sqlite3* db = nullptr;
  QCOMPARE(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
  const QByteArray key = password.toUtf8();
  if (!key.isEmpty()) sqlite3_key(db, key.constData(), int(key.size()));
  // A cache too small for the change, so that the engine writes pages before the commit.
  QCOMPARE(execute(db,
                   "PRAGMA cache_size = 5; BEGIN; "
                   "UPDATE clientesRef SET ref = 'Uncommitted ' || rowid; "
                   "UPDATE clientesRefData SET ref1 = 'Uncommitted street'"),
           SQLITE_OK);
  // Both copies are made while the transaction is open, because the rollback below takes the
  // journal away. The journal keeps the database's name plus "-journal", which is how SQLite finds
  // it on the next open.
  const QString copy = folder + "/wiKu.mdb";
  QVERIFY(QFile::copy(database, copy));
  QVERIFY(QFile::copy(database + "-journal", copy + "-journal"));
  execute(db, "ROLLBACK");
  sqlite3_close(db);
  // Proves that uncommitted pages had reached the file. After the rollback the original holds the
  // committed pages again, so equal files would mean that nothing was written early, and the tests
  // built on this would pass without any recovery.
  QVERIFY(fileContents(copy) != fileContents(database));
}

}  // namespace

// Qt Test runs the private slots as test cases; one ending in _data only fills the table for its
// namesake, which then runs once per row. The class has no fields, so a case depends on nothing
// that another one left in it.
class TestDbTool : public QObject {
  Q_OBJECT

 private slots:
  void usage_data();
  void usage();
  void check_data();
  void check();
  void databaseWithoutDb();
  void afterInterruptedWrite_data();
  void afterInterruptedWrite();
  void passwordFromTerminal();
  void backupOnDemand();
  void backupRefusals();
  void backupFolderKeepsNewestTen();
  void startupBackupAndLock();
  void lockNamingNoLiveProcess_data();
  void lockNamingNoLiveProcess();
  void unfinishedCopiesRemoved_data();
  void unfinishedCopiesRemoved();
  void unfinishedBackupNeverTakenForOne();
  void keyChangeCopyUnnamedUntilWhole();
  void restore();
  void restoreRefusals_data();
  void restoreRefusals();
  void restoreOldestBackupInFullFolder();
  void passwordChanges();
  void passwordRefusals();
  void deletedComesBack();
  void purge();
};

// Wrong command lines end with 2, requests for help with 0. The password options are tried joined
// to their value, with a separate value and in the short form, since the refusal must come before
// the value is used or repeated.
void TestDbTool::usage_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("says");
  QTest::newRow("nothing") << QStringList{} << 2 << "usage: wiku-db COMMAND";
  QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "unknown command";
  QTest::newRow("overall help") << QStringList{"--help"} << 0 << "password ";
  QTest::newRow("command help") << QStringList{"backup", "--help"} << 0
                                << "usage: wiku-db backup [options] [FILE]";
  QTest::newRow("password option")
      << QStringList{"check", "--password=hunter2"} << 2 << "never taken from the command line";
  QTest::newRow("password option, separate value")
      << QStringList{"password", "--new-password", "hunter2"} << 2 << "never taken";
  QTest::newRow("short password option")
      << QStringList{"check", "-p", "hunter2"} << 2 << "never taken";
  QTest::newRow("unknown option") << QStringList{"check", "--fast"} << 2 << "Unknown option";
  QTest::newRow("wrong book") << QStringList{"check", "--book", "friends"} << 2
                              << "customers or suppliers";
  QTest::newRow("too many arguments") << QStringList{"check", "extra"} << 2 << "too many";
  QTest::newRow("too few arguments") << QStringList{"restore"} << 2 << "too few";
}

void TestDbTool::usage() {
  QFETCH(QStringList, arguments);
  QFETCH(int, code);
  QFETCH(QString, says);
  ToolRunner tool;
  const auto result = tool.run(arguments);
  QCOMPARE(result.code, code);
  // Both streams are searched together, so a row says what is told and not on which stream. The
  // check after it matters for the password rows: the refusal may name the option but not echo its
  // value.
  QVERIFY2((result.out + result.err).contains(says), qPrintable(result.out + result.err));
  QVERIFY(!(result.out + result.err).contains("hunter2"));
}

// The damage column holds either SQL, with "; " between the statements, or one of the words
// "overwrite" and "text", which check() turns into raw writes. Empty leaves the database as it was
// made.
void TestDbTool::check_data() {
  QTest::addColumn<QString>("damage");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("says");
  QTest::newRow("sound") << "" << 0 << "The database is sound.";
  QTest::newRow("missing table") << "DROP TABLE fornecedoresRefCom" << 1
                                 << "table fornecedoresRefCom is missing";
  // The old table stays in the file under another name, and the new one ends at ref2. That makes
  // ref3 the first column found missing, which the message has to name.
  QTest::newRow("missing column") << "ALTER TABLE clientesRefData RENAME TO old; "
                                     "CREATE TABLE clientesRefData (ref TEXT, ref1 TEXT, ref2 TEXT)"
                                  << 1 << "table clientesRefData has no column ref3";
  QTest::newRow("damaged pages") << "overwrite" << 1 << "damaged";
  QTest::newRow("not a database") << "text" << 1 << "cannot open";
}

void TestDbTool::check() {
  QFETCH(QString, damage);
  QFETCH(int, code);
  QFETCH(QString, says);
  ProgramFolder folder;
  // Enough rows for the tables to fill pages of their own.
  folder.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO clientesRefData (ref, ref1) SELECT 'Company ' || i, 'Street' FROM n");
  if (damage == "overwrite" || damage == "text") {
    QFile file(folder.database());
    // Opened for reading and writing because write-only would empty the file. "overwrite" replaces
    // bytes 4096 to 12287, which leaves the schema readable and spoils the rows; "text" replaces
    // the first 64 bytes, so the header is gone and the file cannot be opened. The file object
    // closes at the end of this block, before the tool looks.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Past the header and the schema page: the data pages of the tables.
    file.seek(damage == "text" ? 0 : 4 * 1024);
    file.write(QByteArray(damage == "text" ? 64 : 8 * 1024, 'x'));
  } else if (!damage.isEmpty()) {
    // The "missing column" row, for example, becomes two calls: the rename, then the new table.
    for (const QString& statement : damage.split("; ")) folder.exec(statement);
  }
  ToolRunner tool;
  const auto result = tool.run({"check", "--db", folder.database()});
  QCOMPARE(result.code, code);
  QVERIFY2((result.out + result.err).contains(says), qPrintable(result.out + result.err));
  // A missing notes table is only a note: the database still counts as sound and the code stays 0.
  // A missing fornecedoresRefCom, in contrast, gives 1.
  if (damage.isEmpty()) QVERIFY(result.out.contains("note: table clientesRefMemo is missing"));
}

// Without --db: the program folder's wiKu.mdb, else an installed tool's person's one; the
// help names the file in either case.
void TestDbTool::databaseWithoutDb() {
  ProgramFolder portable;
  QTemporaryDir installation;
  const QString program = installation.filePath("bin");
  QVERIFY(QDir().mkpath(program) && QDir().mkpath(platform::installationFolder(program)));
  // The bin folder gets no wiKu.mdb of its own, so a tool started there has to go on to
  // data/wiKu/wiKu.mdb below XDG_DATA_HOME.
  const QString personal = installation.filePath("data/wiKu/wiKu.mdb");
  QVERIFY(QDir().mkpath(installation.filePath("data/wiKu")));
  // Copied while the portable file is still whole. The table dropped afterwards is missing from
  // that one alone, so the exit code of a check tells which file was opened: 1 for the portable, 0
  // for the personal one.
  QVERIFY(QFile::copy(portable.database(), personal));
  portable.exec("DROP TABLE fornecedoresRefCom");  // tells the two files apart
  ScopedEnvironment xdg("XDG_DATA_HOME", installation.filePath("data"));

  // The personal file exists in both rounds. The first round therefore also shows that a wiKu.mdb
  // in the program folder comes before it.
  for (const auto& [folder, database, sound] :
       {std::tuple{portable.path(), portable.database(), false},
        std::tuple{program, personal, true}}) {
    ToolRunner tool;
    tool.programFolder = folder;
    const auto help = tool.run({"check", "--help"});
    QVERIFY2(help.out.contains("This run would use: " + database + "\n"), qPrintable(help.out));
    QCOMPARE(tool.run({"check"}).code, sound ? 0 : 1);
  }
}

void TestDbTool::afterInterruptedWrite_data() {
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("command");
  QTest::newRow("plain, check") << ""
                                << "check";
  QTest::newRow("encrypted, check") << "k3y"
                                    << "check";
  QTest::newRow("encrypted, backup") << "k3y"
                                     << "backup";
}

void TestDbTool::afterInterruptedWrite() {
  QFETCH(QString, password);
  QFETCH(QString, command);
  ProgramFolder folder("uk", password);
  // 400 companies, each with a row of data, give the two updates in copyMidTransaction far more
  // pages to change than its cache of five can hold.
  folder.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
      "INSERT INTO clientesRef (ref) SELECT 'Company ' || i FROM n");
  folder.exec("INSERT INTO clientesRefData (ref, ref1) SELECT ref, 'Rua Direita' FROM clientesRef");
  QStringList committed;
  for (int i = 1; i <= 400; ++i) committed << QString("Company %1").arg(i);
  QTemporaryDir stopped;
  copyMidTransaction(folder.database(), password, stopped.path());
  const QString database = stopped.filePath("wiKu.mdb");
  // The journal has to be rolled back before anyone may read, and a read-only connection cannot do
  // that. This confirms that the copy really is in the interrupted state before the tool gets it.
  QCOMPARE(references(database, password), QStringList{"unreadable"});  // read-only, refused

  // A plain file is told without a password, once the write is rolled back.
  ScopedEnvironment environment("WIKU_PASSWORD", password.isEmpty() ? QString() : password);
  ToolRunner tool;
  const auto result = tool.run({command, "--db", database});
  QVERIFY2(result.code == 0, qPrintable(result.out + result.err));
  if (command == "check") {
    QVERIFY(result.out.contains("an interrupted write was rolled back"));
    QVERIFY(result.out.contains("The database is sound."));
  } else {
    // The backup has to be taken after the rollback: its names are "Company 1" to "Company 400"
    // and none of the "Uncommitted" ones.
    const QString backup = maintenance::listBackups(database).first().path;
    QCOMPARE(references(backup, password), committed);
  }
  // The same read-only open that was refused above now succeeds. With the journal gone, the repair
  // is lasting and not just what the tool's own connection saw.
  QCOMPARE(references(database, password), committed);
  QVERIFY(!QFile::exists(database + "-journal"));
}

void TestDbTool::passwordFromTerminal() {
  ProgramFolder folder("uk", "s3cret");
  // A null QString leaves WIKU_PASSWORD unset, so the tool has to ask. An empty string, as used in
  // passwordChanges, is a setting of its own and stands for no password.
  ScopedEnvironment noPassword("WIKU_PASSWORD", QString());
  ToolRunner tool;
  // The answers to be typed, in order. A prompt takes one from the list, and an empty list acts as
  // a missing terminal, which is why the next run, with nothing put back, has to fail.
  tool.secrets = {"s3cret"};
  auto result = tool.run({"check", "--db", folder.database()});
  QCOMPARE(result.code, 0);
  QCOMPARE(tool.secretsAsked, 1);

  // No terminal and no WIKU_PASSWORD: said, not guessed.
  result = tool.run({"check", "--db", folder.database()});
  QCOMPARE(result.code, 1);
  QVERIFY(result.err.contains("set WIKU_PASSWORD"));

  tool.secrets = {"wrong"};
  result = tool.run({"check", "--db", folder.database()});
  QCOMPARE(result.code, 1);
  QVERIFY(result.err.contains("password does not fit"));

  // A plain file needs no password at all.
  ProgramFolder plain;
  tool.secrets = {"never asked"};
  QCOMPARE(tool.run({"check", "--db", plain.database()}).code, 0);
  // The answer is still in the list, so nobody asked for it.
  QCOMPARE(tool.secrets.size(), 1);
}

void TestDbTool::backupOnDemand() {
  ProgramFolder folder("uk", "k3y");
  folder.addReference("clientes", "Água & Filhos");
  ScopedEnvironment password("WIKU_PASSWORD", "k3y");
  ToolRunner tool;
  auto result = tool.run({"backup", "--db", folder.database()});
  QCOMPARE(result.code, 0);
  QList<maintenance::BackupFile> backups = maintenance::listBackups(folder.database());
  QCOMPARE(backups.size(), 1);
  QVERIFY(result.out.contains(backups.first().path));
  // The time is read back from the backup's name, so a minute of room covers a slow run.
  QVERIFY(qAbs(backups.first().made.secsTo(QDateTime::currentDateTime())) < 60);
  QVERIFY(!isPlain(backups.first().path));
  QCOMPARE(references(backups.first().path, "k3y"), QStringList{"Água & Filhos"});
  // Neither the group nor others may read the backup, which holds the same data as the database;
  // Permissions() is the empty set of flags.
  QCOMPARE(QFile::permissions(backups.first().path) & (QFile::ReadOther | QFile::ReadGroup),
           QFile::Permissions());

  // Within the same second: a counter, not an overwrite.
  QString first, second;
  // 100 seconds back, so that these names cannot meet the one the tool has just made. The two
  // calls share a second with each other only: the first gets the bare name, the second the same
  // name with _2.
  const QDateTime now = QDateTime::currentDateTime().addSecs(-100);
  // backupIntoFolder returns the error text, empty on success, and hands the path of the new file
  // back through its last parameter.
  QCOMPARE(maintenance::backupIntoFolder(folder.database(), "k3y", now, first), QString());
  QCOMPARE(maintenance::backupIntoFolder(folder.database(), "k3y", now, second), QString());
  QVERIFY(second.endsWith("_2.mdb"));

  const QString file = folder.path() + "/copy.mdb";
  // With a FILE named, the copy goes to exactly that path, under the same password as the
  // database.
  QCOMPARE(tool.run({"backup", "--db", folder.database(), file}).code, 0);
  QCOMPARE(references(file, "k3y"), QStringList{"Água & Filhos"});
}

void TestDbTool::backupRefusals() {
  ProgramFolder folder;
  folder.addReference("clientes", "Kept");
  const QByteArray before = fileContents(folder.database());
  ToolRunner tool;

  // The program folder comes with an empty output.txt. It has to be refused although there is
  // nothing in it to lose, and must still be empty afterwards.
  const QString existing = folder.path() + "/output.txt";
  auto result = tool.run({"backup", "--db", folder.database(), existing});
  QCOMPARE(result.code, 1);
  QVERIFY(result.err.contains("already exists"));
  QCOMPARE(fileContents(existing), QByteArray());

  // A backups "folder" that is a file cannot take backups.
  QFile blocker(maintenance::backupsFolder(folder.database()));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  result = tool.run({"backup", "--db", folder.database()});
  QCOMPARE(result.code, 1);
  QVERIFY(result.err.contains("cannot create the folder"));

  result = tool.run({"backup", "--db", folder.path() + "/missing.mdb"});
  QCOMPARE(result.code, 1);
  QVERIFY(result.err.contains("does not exist"));
  QCOMPARE(fileContents(folder.database()), before);
  // The three files are the database, output.txt and the blocker. A fourth would mean that the
  // refused run had created missing.mdb, as SQLite does when a missing file is opened for writing.
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 3);
}

void TestDbTool::backupFolderKeepsNewestTen() {
  ProgramFolder folder;
  const QDateTime now = QDateTime::currentDateTime();
  QList<QDateTime> times;
  // Twelve old backups and the one made below come to 13. Ten stay: today's and those of days 1 to
  // 9, while days 10, 11 and 12 go. That is why the last one listed is nine days old.
  for (int day = 1; day <= 12; ++day) times << now.addDays(-day);
  fakeBackups(folder.database(), times);
  // A file in the folder that does not carry a backup's name is neither counted among the ten nor
  // deleted.
  QFile other(maintenance::backupsFolder(folder.database()) + "/notes.txt");
  QVERIFY(other.open(QIODevice::WriteOnly));
  other.close();

  ToolRunner tool;
  QCOMPARE(tool.run({"backup", "--db", folder.database()}).code, 0);
  const QList<maintenance::BackupFile> backups = maintenance::listBackups(folder.database());
  QCOMPARE(backups.size(), 10);
  QVERIFY(qAbs(backups.first().made.secsTo(now)) < 60);
  QCOMPARE(backups.last().made.date(), now.addDays(-9).date());
  QVERIFY(other.exists());
}

void TestDbTool::startupBackupAndLock() {
  ProgramFolder folder;
  const QString database = folder.database();
  // A start makes a backup only when the newest one is old enough: an hour is too young, two days
  // is not. The folder is emptied between the two rounds, since the hour-old file would otherwise
  // still be the newest.
  fakeBackups(database, {QDateTime::currentDateTime().addSecs(-3600)});
  maintenance::atProgramStart(database, {});
  QCOMPARE(maintenance::listBackups(database).size(), 1);  // the newest is an hour old

  QDir(maintenance::backupsFolder(database)).removeRecursively();
  fakeBackups(database, {QDateTime::currentDateTime().addDays(-2)});
  maintenance::atProgramStart(database, {});
  QCOMPARE(maintenance::listBackups(database).size(), 2);
  QCOMPARE(
      maintenance::checkDatabase(maintenance::listBackups(database).first().path, {}).firstFault(),
      QString());

  // The lock file is held: the tool refuses to replace the file while wiKu runs.
  QVERIFY(QFile::exists(maintenance::lockFilePath(database)));
  // The lock taken by atProgramStart outlives that call and also holds against a second
  // ProgramLock in the same process. The holder's text has to name the process, as that is what a
  // person can look for.
  maintenance::ProgramLock other(database);
  QVERIFY(!other.tryAcquire());
  QVERIFY(other.holder().contains(QString::number(QCoreApplication::applicationPid())));

  // A backup that cannot be written never stops the start.
  ProgramFolder blocked;
  QFile blocker(maintenance::backupsFolder(blocked.database()));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  maintenance::atProgramStart(blocked.database(), {});
  // Getting here shows that the start went on. The blocker is still a plain file, so it was not
  // replaced by a folder to make room either.
  QVERIFY(QFileInfo(maintenance::backupsFolder(blocked.database())).isFile());
}

void TestDbTool::lockNamingNoLiveProcess_data() {
  // A process that really ran and ended gives a number that was valid and no longer belongs to it.
  // The number is read while QProcess still knows it, since processId() is 0 once the process has
  // finished.
  QProcess ended;
  ended.start("true");
  QVERIFY(ended.waitForStarted());
  const qint64 endedPid = ended.processId();
  QVERIFY(ended.waitForFinished());

  QTest::addColumn<QByteArray>("contents");
  QTest::addColumn<int>("secondsOld");
  QTest::addColumn<bool>("makerHoldsIt");
  QTest::addColumn<bool>("blocks");
  QTest::newRow("empty") << QByteArray() << 60 << false << false;
  QTest::newRow("no process number") << QByteArray("\nwiKu\n") << 60 << false << false;
  // The lines are the process number, the program and the host. With this machine's own name the
  // number can be looked up here, so the lock is stale at once, even at an age of 0 seconds.
  QTest::newRow("ended process") << QByteArray::number(endedPid) + "\nwiKu\n" +
                                        QSysInfo::machineHostName().toUtf8() + "\n"
                                 << 0 << false << false;
  // Its maker may be between making the file and writing into it: waited out, not refused.
  QTest::newRow("empty, just made") << QByteArray() << 0 << false << false;
  // A maker that holds the file's own lock is alive, whatever the file says.
  QTest::newRow("empty, its maker holding it") << QByteArray() << 60 << true << true;
}

void TestDbTool::lockNamingNoLiveProcess() {
  QFETCH(QByteArray, contents);
  QFETCH(int, secondsOld);
  QFETCH(bool, makerHoldsIt);
  QFETCH(bool, blocks);
  ProgramFolder folder;
  const QString lock = maintenance::lockFilePath(folder.database());
  // Written before it is opened and locked below, so the lock sits on the file that the tool will
  // find.
  leaveBehind(lock, contents, secondsOld);
  QFile held(lock);
  if (makerHoldsIt) {
    QVERIFY(held.open(QIODevice::ReadOnly));
    // flock() belongs to the open file and not to the process, so another open of the same path
    // runs into it even from within this process. LOCK_NB makes a lock held elsewhere a failure
    // here instead of a wait.
    QCOMPARE(flock(held.handle(), LOCK_EX | LOCK_NB), 0);
  }

  ToolRunner tool;
  // Purge stands for the commands that need the program lock; --yes keeps its question out of the
  // way, so the lock alone decides the code.
  const auto result = tool.run({"purge", "--db", folder.database(), "--yes"});
  QCOMPARE(result.code, blocks ? 1 : 0);
  QCOMPARE(result.err.contains("wiKu is using"), blocks);
  // A lock that blocks must be left where it is. A stale one is taken over and is gone when the
  // run ends, after which the program can take the lock as usual.
  QCOMPARE(QFile::exists(lock), blocks);
  held.close();
  if (!blocks) {
    maintenance::ProgramLock program(folder.database());
    QVERIFY(program.tryAcquire());
  }
}

// Unfinished backups go in every row. The half-made rewrites beside the database stay when a mere
// backup runs and when the start finds the lock taken, since the lock's holder may be the one
// writing them.
void TestDbTool::unfinishedCopiesRemoved_data() {
  QTest::addColumn<QString>("run");
  QTest::addColumn<bool>("removesRewrites");
  QTest::newRow("wiku-db backup") << "backup" << false;
  QTest::newRow("wiku-db password") << "password" << true;
  QTest::newRow("wiku-db restore") << "restore" << true;
  QTest::newRow("wiKu's start") << "start" << true;
  QTest::newRow("wiKu's start, lock held elsewhere") << "start while locked" << false;
}

void TestDbTool::unfinishedCopiesRemoved() {
  QFETCH(QString, run);
  QFETCH(bool, removesRewrites);
  ProgramFolder folder;
  const QString database = folder.database();
  const QString backups = maintenance::backupsFolder(database);
  QString backup;
  // Made first for three reasons: it creates the folder for the files below, it gives the restore
  // row something to restore, and it is the one real backup that the listing must still find among
  // them.
  QCOMPARE(maintenance::backupIntoFolder(database, {}, QDateTime::currentDateTime(), backup),
           QString());
  // The journals of a stopped copy count too, also where the copy itself is gone, and so do names
  // with the counter _2.
  const QStringList partials = {backups + "/wiKu-2026-01-02_03-04-05.mdb.part",
                                backups + "/wiKu-2026-01-02_03-04-05.mdb.part-journal",
                                backups + "/wiKu-2026-01-01_00-00-00_2.mdb.part-journal"};
  const QStringList rewrites = {database + ".rekey-1", database + ".rekey-2-journal",
                                database + ".restoring", database + ".restoring.part"};
  // Near misses that must stay: a .part without a backup's name, one with another prefix, a
  // .rekey- ending that is not a number, and a copy that belongs to another database.
  const QStringList others = {backups + "/notes.part",
                              backups + "/other-2026-01-02_03-04-05.mdb.part",
                              database + ".rekey-x", folder.path() + "/other.mdb.rekey-1"};
  for (const QString& path : partials + rewrites + others) leaveBehind(path);
  QCOMPARE(maintenance::listBackups(database).size(), 1);

  // An empty new password lets the password command run to its end without asking; the other runs
  // have no use for it.
  ScopedEnvironment next("WIKU_NEW_PASSWORD", "");
  if (run == "start while locked") {
    // Lives until the end of this block, so the lock is held during the whole start.
    maintenance::ProgramLock elsewhere(database);
    QVERIFY(elsewhere.tryAcquire());
    maintenance::atProgramStart(database, {});
  } else if (run == "start") {
    maintenance::atProgramStart(database, {});
  } else {
    ToolRunner tool;
    const auto result = tool.run(QStringList{run, "--db", database} +
                                 (run == "restore" ? QStringList{backup} : QStringList{}));
    QVERIFY2(result.code == 0, qPrintable(result.err));
    QVERIFY(result.err.contains("removed unfinished copies left by an interrupted run: "));
    QVERIFY(result.err.contains(partials.first()));
    // The message has to agree with what was done: the rewrites are named when they were removed
    // and not named when they were kept.
    QCOMPARE(result.err.contains(rewrites.first()), removesRewrites);
  }
  for (const QString& path : partials) QVERIFY2(!QFile::exists(path), qPrintable(path));
  for (const QString& path : rewrites) QCOMPARE(QFile::exists(path), !removesRewrites);
  for (const QString& path : others) QVERIFY2(QFile::exists(path), qPrintable(path));
}

void TestDbTool::unfinishedBackupNeverTakenForOne() {
  ProgramFolder folder;
  const QString database = folder.database();
  QString backup;
  QCOMPARE(maintenance::backupIntoFolder(database, {}, QDateTime::currentDateTime(), backup),
           QString());
  // Whole and sound, but for its name: a copy that was stopped just before it was named.
  const QString partial = maintenance::partialCopyPath(QString(backup).replace("-20", "-19"));
  QVERIFY(QFile::copy(backup, partial));
  QCOMPARE(maintenance::listBackups(database).size(), 1);
  ToolRunner tool;
  auto result = tool.run({"restore", "--db", database, partial});
  QCOMPARE(result.code, 1);
  // The contents would pass any check, so the name alone has to be the reason for the refusal.
  QVERIFY(result.err.contains("is an unfinished copy"));

  // One that a live run still writes stays.
  QFile::remove(partial);
  {
    // The claim counts for as long as this object lives. The file gets an age of an hour and is
    // kept all the same, so age does not outweigh a live writer; the backup after the block finds
    // the claim gone and removes the file.
    maintenance::CopyClaim writing(partial);
    QVERIFY(writing.isHeld());
    leaveBehind(partial);
    QCOMPARE(tool.run({"backup", "--db", database}).code, 0);
    QVERIFY(QFile::exists(partial));
  }
  QCOMPARE(tool.run({"backup", "--db", database}).code, 0);
  QVERIFY(!QFile::exists(partial));

  // One that a run stopped a moment ago left with pages in it goes at the very next run.
  leaveBehind(partial, "partial pages", 0);
  QCOMPARE(tool.run({"backup", "--db", database}).code, 0);
  QVERIFY(!QFile::exists(partial));
}

void TestDbTool::keyChangeCopyUnnamedUntilWhole() {
  QTemporaryDir folder;
  const QString target = folder.filePath("book.mdb");
  leaveBehind(target, "the old file");
  // The first round lets the copy go without a name, the second puts it in place. The old target
  // has to survive the first one untouched, and the check of its contents in the second round
  // proves it.
  for (const bool placed : {false, true}) {
    store::UnnamedFile copy(folder.path());
    QVERIFY(copy.isOpen());
    sqlite3* db = nullptr;
    // SQLITE_OPEN_URI is needed because the unnamed file is reached by a URI, which ATTACH takes
    // for a plain file name otherwise.
    QCOMPARE(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr),
             SQLITE_OK);
    // The journal is kept in memory because one on disk would be a named file in the folder.
    // DETACH closes the copy before it is placed.
    QCOMPARE(execute(db, "ATTACH '" + copy.uri() +
                             "' AS copy KEY ''; "
                             "PRAGMA copy.journal_mode = MEMORY; "
                             "CREATE TABLE copy.t (x); INSERT INTO copy.t VALUES ('plain secret'); "
                             "DETACH copy"),
             SQLITE_OK);
    sqlite3_close(db);
    // Written whole, and still nothing in the folder for a stop to leave behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.mdb"});
    QCOMPARE(fileContents(target), QByteArray("the old file"));
    if (placed)
      QCOMPARE(copy.placeAt(target, target + ".rekey-1", QFile::ReadOwner | QFile::WriteOwner), 0);
  }
  // Neither the old contents nor the passing name book.mdb.rekey-1 may remain, so the folder again
  // holds one file, now with the new contents.
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.mdb"});
  QVERIFY(fileContents(target).startsWith("SQLite format 3"));
  QVERIFY(fileContents(target).contains("plain secret"));
  QCOMPARE(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther),
           QFile::Permissions());
}

void TestDbTool::restore() {
  ProgramFolder folder("uk", "pw");
  ScopedEnvironment password("WIKU_PASSWORD", "pw");
  folder.addReference("clientes", "Before");
  ToolRunner tool;
  QCOMPARE(tool.run({"backup", "--db", folder.database()}).code, 0);
  const QString backup = maintenance::listBackups(folder.database()).first().path;
  // The backup holds "Before" and the database now holds "After", so the names read later tell
  // which of the two a file came from.
  folder.exec("DELETE FROM clientesRef");
  folder.addReference("clientes", "After");
  QTest::qWait(1100);  // the kept file gets a name of its own second

  const auto result = tool.run({"restore", "--db", folder.database(), backup});
  QCOMPARE(result.code, 0);
  QCOMPARE(references(folder.database(), "pw"), QStringList{"Before"});
  const QList<maintenance::BackupFile> backups = maintenance::listBackups(folder.database());
  // The backup made above and the file that the restore replaced. The second is the newest, so it
  // comes first; it must still open with the password and hold "After", which makes a restore
  // something that can itself be undone.
  QCOMPARE(backups.size(), 2);
  QVERIFY(result.out.contains(backups.first().path));
  QCOMPARE(references(backups.first().path, "pw"), QStringList{"After"});
  QVERIFY(!QFile::exists(maintenance::lockFilePath(folder.database())));
}

void TestDbTool::restoreRefusals_data() {
  QTest::addColumn<QString>("obstacle");
  QTest::addColumn<QString>("says");
  QTest::newRow("wiKu running") << "program lock"
                                << "wiKu is using";
  QTest::newRow("another program writing") << "sqlite lock"
                                           << "another program holds a lock";
  QTest::newRow("damaged backup") << "damaged"
                                  << "cannot be used";
  QTest::newRow("backup of another password") << "password"
                                              << "cannot be used";
  QTest::newRow("not a wiKu database") << "foreign"
                                       << "table abcSystem is missing";
}

void TestDbTool::restoreRefusals() {
  QFETCH(QString, obstacle);
  QFETCH(QString, says);
  ProgramFolder folder;
  folder.addReference("clientes", "Current");
  const QString backup = folder.path() + "/backup.mdb";
  ToolRunner tool;
  QCOMPARE(tool.run({"backup", "--db", folder.database(), backup}).code, 0);

  // Declared out here so that a lock taken in a branch is still held when the tool runs. In the
  // rows that damage the backup both stay null.
  std::unique_ptr<maintenance::ProgramLock> programLock;
  std::unique_ptr<testsupport::FileLock> sqliteLock;
  if (obstacle == "program lock") {
    programLock = std::make_unique<maintenance::ProgramLock>(folder.database());
    QVERIFY(programLock->tryAcquire());
  } else if (obstacle == "sqlite lock") {
    sqliteLock = std::make_unique<testsupport::FileLock>(folder.database(), "BEGIN EXCLUSIVE");
  } else if (obstacle == "damaged") {
    // Overwrites bytes 2048 to 6143 of the backup, so the start of the file still looks like a
    // database and the fault shows only when its pages are read.
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.seek(2048);
    file.write(QByteArray(4096, '\x7f'));
  } else if (obstacle == "password") {
    // QFile::copy does not overwrite, so the good backup has to go first. The encrypted folder is
    // a different database with a password that this run is not given.
    QFile::remove(backup);
    ProgramFolder encrypted("uk", "other");
    QVERIFY(QFile::copy(encrypted.database(), backup));
  } else if (obstacle == "foreign") {
    // Removed so that SQLite makes a new file. The result is a sound database without the tables
    // of a wiKu one, so it is refused for its contents and not for damage.
    QFile::remove(backup);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(backup).constData(), &db);
    sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // Taken after the obstacle is in place, so a difference at the end can only come from the
  // refused restore.
  const QByteArray before = fileContents(folder.database());
  const auto result = tool.run({"restore", "--db", folder.database(), backup});
  QCOMPARE(result.code, 1);
  QVERIFY2(result.err.contains(says), qPrintable(result.err));
  sqliteLock.reset();
  QCOMPARE(fileContents(folder.database()), before);
}

void TestDbTool::restoreOldestBackupInFullFolder() {
  ProgramFolder folder;
  folder.addReference("clientes", "Old");
  const QDateTime now = QDateTime::currentDateTime();
  QString oldest;
  // This backup of 20 days ago and the nine newer ones fill the folder to its ten. The restore
  // adds the replaced file as an eleventh, and the one to make room is the oldest, the very file
  // being restored. Its contents have to arrive before it is dropped.
  QCOMPARE(maintenance::backupIntoFolder(folder.database(), {}, now.addDays(-20), oldest),
           QString());
  QList<QDateTime> newer;
  for (int day = 1; day <= 9; ++day) newer << now.addDays(-day);
  fakeBackups(folder.database(), newer);
  folder.exec("DELETE FROM clientesRef");

  ToolRunner tool;
  QCOMPARE(tool.run({"restore", "--db", folder.database(), oldest}).code, 0);
  QCOMPARE(references(folder.database(), {}), QStringList{"Old"});
  QCOMPARE(maintenance::listBackups(folder.database()).size(), 10);
}

void TestDbTool::passwordChanges() {
  // The same book goes from plain to "first", to "sécond" and back to plain, and its one company
  // is read after each step.
  ProgramFolder folder;
  folder.addReference("clientes", "Secret & Co");
  const QString db = folder.database();
  ToolRunner tool;
  {
    ScopedEnvironment current("WIKU_PASSWORD", "");
    ScopedEnvironment next("WIKU_NEW_PASSWORD", "first");
    const auto result = tool.run({"password", "--db", db});
    QCOMPARE(result.code, 0);
    // The new password must not turn up in the output, not even after success.
    QVERIFY(!(result.out + result.err).contains("first"));
  }
  QVERIFY(!isPlain(db));
  QCOMPARE(references(db, "first"), QStringList{"Secret & Co"});
  // The two files are the database and the program folder's output.txt.
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);  // no file left over
  {
    // From the terminal: the current one, then the new one twice.
    ScopedEnvironment current("WIKU_PASSWORD", QString());
    ScopedEnvironment next("WIKU_NEW_PASSWORD", QString());
    // The accent matters: references() takes the key as UTF-8, so the tool has to turn the typed
    // text into the same bytes.
    tool.secrets = {"first", "sécond", "sécond"};
    QCOMPARE(tool.run({"password", "--db", db}).code, 0);
  }
  QCOMPARE(references(db, "sécond"), QStringList{"Secret & Co"});
  // The former password must no longer open the file.
  QCOMPARE(references(db, "first"), QStringList{"unreadable"});
  {
    ScopedEnvironment current("WIKU_PASSWORD", "sécond");
    ScopedEnvironment next("WIKU_NEW_PASSWORD", "");
    QCOMPARE(tool.run({"password", "--db", db}).code, 0);
  }
  QVERIFY(isPlain(db));
  QCOMPARE(references(db, {}), QStringList{"Secret & Co"});
}

void TestDbTool::passwordRefusals() {
  ProgramFolder folder("uk", "right");
  const QString db = folder.database();
  // Compared once at the end, for the three refused runs together: a wrong current password, two
  // new ones that differ, and a running program.
  const QByteArray before = fileContents(db);
  ToolRunner tool;
  {
    ScopedEnvironment current("WIKU_PASSWORD", "wrong");
    ScopedEnvironment next("WIKU_NEW_PASSWORD", "new");
    const auto result = tool.run({"password", "--db", db});
    QCOMPARE(result.code, 1);
    QVERIFY(result.err.contains("password does not fit"));
  }
  {
    ScopedEnvironment current("WIKU_PASSWORD", "right");
    ScopedEnvironment next("WIKU_NEW_PASSWORD", QString());
    tool.secrets = {"new", "neu"};
    const auto result = tool.run({"password", "--db", db});
    QCOMPARE(result.code, 1);
    QVERIFY(result.err.contains("differ"));

    maintenance::ProgramLock running(db);
    QVERIFY(running.tryAcquire());
    // The passwords are right and equal this time, which leaves the lock as the one reason to
    // refuse.
    tool.secrets = {"new", "new"};
    QCOMPARE(tool.run({"password", "--db", db}).code, 1);
  }
  QCOMPARE(fileContents(db), before);
}

namespace {

// A book with a deleted company (data, a contact and notes left), a deleted contact of a
// listed company, and a listed company whose name has an apostrophe.
void deleteSome(const ProgramFolder& folder, const QString& prefix) {
  folder.addReference(prefix, "Sá & Filhos", {"Rua Direita 1", "Braga"});
  folder.addContact(prefix, "Sá & Filhos", "Ana", {"253 000 000", "", "", "ana@sa.pt", "boss"});
  // The program folder's database comes without the notes tables, so the table is made here before
  // a note can go in.
  folder.exec(QString("CREATE TABLE IF NOT EXISTS %1RefMemo (ref TEXT, ref15 TEXT)").arg(prefix));
  folder.exec(QString("INSERT INTO %1RefMemo VALUES ('Sá & Filhos', 'Pays late')").arg(prefix));
  folder.addReference(prefix, "O'Brien");
  folder.addContact(prefix, "O'Brien", "Pat", {"1"});
  folder.addContact(prefix, "O'Brien", "Sean", {"2"});
  // Deleted through the store and not by SQL, so the rows are left as the program leaves them: the
  // company loses its entry in the list but keeps data, notes and contacts, and the contact loses
  // its entry but keeps its data.
  store::Database db;
  QCOMPARE(store::defaultWorkspace().OpenDatabase(folder.database(), false, false,
                                                  store::connectString({}), db),
           0);
  const store::Book book(prefix);
  // Names match without regard to case, here also for the accented letter, which SQLite's own
  // NOCASE would not fold. A return of 0 is success.
  QCOMPARE(book.deleteReference(db, "SÁ & FILHOS"), 0);
  QCOMPARE(book.deleteContact(db, "O'Brien", "Pat"), 0);
}

}  // namespace

void TestDbTool::deletedComesBack() {
  ProgramFolder folder;
  deleteSome(folder, "fornecedores");
  ToolRunner tool;
  // "suppliers" are the tables that begin with fornecedores. Without --book the tool looks at the
  // customers, where this test has deleted nothing; the two runs without it below depend on that.
  auto result = tool.run({"deleted", "--db", folder.database(), "--book", "suppliers"});
  QCOMPARE(result.code, 0);
  QVERIFY2(result.out.contains("company  Sá & Filhos  (1 contact(s))"), qPrintable(result.out));
  QVERIFY(result.out.contains("contact  O'Brien / Pat"));
  QVERIFY(!result.out.contains("Sean"));
  QVERIFY(tool.run({"deleted", "--db", folder.database()}).out.contains("0 company(ies)"));

  QCOMPARE(tool.run({"undelete", "--db", folder.database(), "sá & filhos"}).code, 1);
  result = tool.run({"undelete", "--db", folder.database(), "--book", "suppliers", "sá & filhos"});
  QCOMPARE(result.code, 0);
  result = tool.run({"undelete", "--db", folder.database(), "--book", "suppliers", "o'brien",
                     "--contact", "PAT"});
  QCOMPARE(result.code, 0);
  // Exactly as it was: the stored names, the data, the contacts, the notes.
  QCOMPARE(folder.rows("SELECT ref FROM fornecedoresRef ORDER BY rowid"),
           (QList<QVariantList>{{"O'Brien"}, {"Sá & Filhos"}}));
  // Sorting by rowid shows what was put back. Ana's row never left and is still first, while Pat's
  // entry was made anew and so follows Sean's.
  QCOMPARE(folder.rows("SELECT ref, com FROM fornecedoresRefCom ORDER BY rowid"),
           (QList<QVariantList>{{"Sá & Filhos", "Ana"}, {"O'Brien", "Sean"}, {"O'Brien", "Pat"}}));
  // One row for each company: undeleting lists the company again without adding a second row of
  // data.
  QCOMPARE(folder.value("SELECT count(*) FROM fornecedoresRefData").toInt(), 2);
  QCOMPARE(folder.value("SELECT count(*) FROM fornecedoresRefMemo").toInt(), 1);
  result = tool.run({"deleted", "--db", folder.database(), "--book", "suppliers"});
  QVERIFY(result.out.contains("0 company(ies), 0 contact(s)"));

  result = tool.run({"undelete", "--db", folder.database(), "--book", "suppliers", "Nobody"});
  QCOMPARE(result.code, 1);
  QVERIFY(result.err.contains("no deleted company Nobody"));
}

void TestDbTool::purge() {
  ProgramFolder folder;
  deleteSome(folder, "clientes");
  const QByteArray before = fileContents(folder.database());
  ToolRunner tool;
  auto result = tool.run({"purge", "--db", folder.database()});
  QCOMPARE(result.code, 1);  // no terminal and no --yes
  // The five rows: the company's data, its note, Ana's entry and her data, and the data left by
  // Pat. The count is shown even though the run then stops for lack of an answer.
  QVERIFY(result.out.contains("1 deleted company(ies) and 1 deleted contact(s): 5 row(s)"));
  // A question answered with no, as opposed to the run above, where nobody could be asked.
  tool.confirm = false;
  QCOMPARE(tool.run({"purge", "--db", folder.database()}).code, 1);
  {
    maintenance::ProgramLock running(folder.database());
    QVERIFY(running.tryAcquire());
    QCOMPARE(tool.run({"purge", "--db", folder.database(), "--yes"}).code, 1);
  }
  // No answer, a no, and a lock held despite --yes: none of the three may change a byte.
  QCOMPARE(fileContents(folder.database()), before);

  tool.confirm = true;
  QCOMPARE(tool.run({"purge", "--db", folder.database()}).code, 0);
  // Only what belongs to a listed name stays. Ana goes with her company, Pat goes alone, and
  // O'Brien keeps Sean and the company's data.
  QCOMPARE(folder.rows("SELECT ref, com FROM clientesRefComData ORDER BY rowid"),
           (QList<QVariantList>{{"O'Brien", "Sean"}}));
  QCOMPARE(folder.rows("SELECT ref FROM clientesRefData"), (QList<QVariantList>{{"O'Brien"}}));
  QCOMPARE(folder.value("SELECT count(*) FROM clientesRefMemo").toInt(), 0);
  QCOMPARE(folder.value("SELECT count(*) FROM clientesRefCom").toInt(), 1);
}

// A main function without a GUI, so no display is needed. The moc file has to be included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDbTool)
#include "test_dbtool.moc"
