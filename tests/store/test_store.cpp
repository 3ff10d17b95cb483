/*
 * Drives the store layer against real database files and checks the error code of each step, the
 * values read back and often what an independent reader finds in the same file. A typical test
 * builds a ProgramFolder, opens its database through openFile, runs a Statement into a Recordset
 * and compares the outcome; rows go in through appendRow and come back through readColumn. Tests
 * with a _data slot run once for each row that slot supplies. The tests share one process, and
 * with it the default locale and program globals such as dbMain, strPassword and
 * modMain::strDataPath.
 */
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/modMain.h"
#include "store/book_store.h"
#include "store/dao.h"
#include "store/errors.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/statements.h"
#include "store/store_state.h"
#include "store/textkey.h"
#include "support/program_folder.h"

using namespace store;
using testsupport::ProgramFolder;

// QTest::addColumn and QFETCH carry values in a QVariant, so a Statement column needs this
// registration. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(store::Statement)

namespace {

// Returns the error code of OpenDatabase unchanged, so callers can compare it directly. The
// password passes through connectString even when none is given.
int openFile(Database& db, const QString& path, const QString& password = {}) {
  return defaultWorkspace().OpenDatabase(path, false, false, connectString(password), db);
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that care
// about the difference must also test for existence, as badFiles does.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Appends a row as the adding commands do: the whole-table select, AddNew, the values, Update.
int appendRow(Database& db, const QString& table, const QList<QPair<QString, QVariant>>& values) {
  Recordset rs;
  int error = db.OpenRecordset(wholeTable(table), rs);
  if (error == errNone) error = rs.AddNew();
  for (const auto& [column, value] : values) {
    // After the first failure the remaining values are passed over and Update is not called, so no
    // half-filled row is written and the caller gets the first error, not a later one.
    if (error == errNone) error = rs.setValue(column, value);
  }
  return error == errNone ? rs.Update() : error;
}

// The list reader: every row's COLUMN as text, a failing read giving empty text.
QStringList readColumn(Database& db, const Statement& statement, const QString& column) {
  QStringList values;
  Recordset rs;
  // This marker keeps a select that failed to open apart from one that found no rows, which gives
  // an empty list.
  if (db.OpenRecordset(statement, rs) != errNone) return {"not opened"};
  for (; !rs.isEOF(); rs.MoveNext()) {
    // The string is new for each row because text() leaves its target alone when it fails; one
    // declared outside the loop would repeat the previous row's value for a Null.
    QString value;
    rs.text(column, value);
    values << value;
  }
  return values;
}

// Another program on the same file.
class OtherProgram {
 public:
  // Uses the SQLite API directly, so its locks belong to a connection that Database knows nothing
  // about. Without SQLITE_OPEN_CREATE a missing file is not created.
  explicit OtherProgram(const QString& path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
  }
  // Closing the connection rolls back an open transaction and drops its locks. lockedFile relies
  // on this, since it never sends COMMIT or ROLLBACK.
  ~OtherProgram() { sqlite3_close(m_db); }
  int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* m_db = nullptr;
};

// Runs the command-line tool and returns its exit code, or -1 if it does not start, crashes or is
// still running after 30 seconds. The tests expect 0, 1 or 2, so -1 never passes for a result. On
// the timeout path output stays as it was.
int runTool(const QStringList& arguments, const QString& password, QByteArray* output = nullptr) {
  QProcess tool;
  // Starting from the full system environment keeps what the tool needs to run, such as library
  // search paths; only the password variable is added or replaced.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("WIKU_PASSWORD", password);
  tool.setProcessEnvironment(environment);
  tool.start(WIKU_DB_PATH, arguments);
  if (!tool.waitForFinished(30000)) return -1;
  // Both streams are joined, so a check for a message, or for the absence of the password, holds
  // whichever stream the tool writes to.
  if (output) *output = tool.readAllStandardOutput() + tool.readAllStandardError();
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

}  // namespace

// Qt Test finds the tests through the private slots: it runs initTestCase once at the start, then
// the others in the order declared, pairing each name with its _data slot. A new test must be
// declared here to run at all. A failing QCOMPARE or QVERIFY returns from the current function, so
// later steps may rely on earlier ones.
class TestStore : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void freshDatabase();
  void memoTables();
  void indexesServeSelects_data();
  void indexesServeSelects();
  void namesRoundTrip_data();
  void namesRoundTrip();
  void contactSelectMatchesEachName_data();
  void contactSelectMatchesEachName();
  void nullAndEmptyReadAlike();
  void editAndUpdate();
  void addNewAndDelete();
  void refusals();
  void referenceListOrder();
  void joins();
  void badFiles_data();
  void badFiles();
  void lockedFile_data();
  void lockedFile();
  void encryptedFile();
  void wikuDbTool();
};

void TestStore::initTestCase() {
  // The joins sort in the locale's order; fix one where accents make a difference.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
}

void TestStore::freshDatabase() {
  ProgramFolder folder("");
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  // Two prefixes with four suffixes give eight tables. Each is looked up in capitals as well, so
  // hasTable has to ignore case.
  for (const QString prefix : {"clientes", "fornecedores"}) {
    for (const char* suffix : {kRef, kRefData, kRefCom, kRefComData}) {
      QVERIFY2(db.hasTable(prefix + suffix), qPrintable(prefix + suffix));
      QVERIFY(db.hasTable((prefix + suffix).toUpper()));
    }
  }
  QVERIFY(db.hasTable("abcSystem"));
  // The memo tables are not part of a new database; they come from memoTableCreation.
  QVERIFY(!db.hasTable("clientesRefMemo"));

  Recordset rs;
  QCOMPARE(db.OpenRecordset(settings("wiKuLanguage, wiKuLeft, wiKuTop, wiKuSource"), rs), errNone);
  // The preset text shows that reading a Null reports an error and also leaves the caller's
  // variable untouched.
  QString language = "unchanged";
  QCOMPARE(rs.text("wiKuLanguage", language), errInvalidUseOfNull);
  QCOMPARE(language, "unchanged");
  // SQLite integers are 64 bits wide and arrive as LongLong; the next line also checks that column
  // names are matched without regard to case.
  QCOMPARE(rs.value("wiKuLeft").typeId(), QMetaType::LongLong);
  QCOMPARE(rs.value("WIKULEFT").toInt(), kDefaultWindowLeft);
  QCOMPARE(rs.value("wiKuTop").toInt(), kDefaultWindowTop);
  QString source;
  QCOMPARE(rs.text("wiKuSource", source), errNone);
  QCOMPARE(source, "clientes");
  // Stepping off the only row succeeds and sets EOF. The settings table therefore holds exactly
  // one row.
  QCOMPARE(rs.MoveNext(), errNone);
  QVERIFY(rs.isEOF());

  // A tool that knows nothing of the program checks every table and index.
  QCOMPARE(folder.value("PRAGMA integrity_check").toString(), "ok");
  QCOMPARE(folder.value("SELECT count(*) FROM sqlite_master WHERE type = 'index'").toInt(), 8);
  for (const QVariantList& row : folder.rows("SELECT sql FROM sqlite_master")) {
    const QString sql = row.first().toString();
    // Equal counts mean that every COLLATE names NOCASE, which is built into SQLite. With a
    // collation registered by the program, other tools could not use these tables and indexes
    // fully. Entries without SQL text count zero on both sides.
    QCOMPARE(sql.count("COLLATE"), sql.count("COLLATE NOCASE"));
  }
}

void TestStore::memoTables() {
  ProgramFolder folder;
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  Recordset rs;
  // errTableNotFound from the probe is how a database without memo tables shows itself.
  QCOMPARE(db.OpenRecordset(memoProbe(), rs), errTableNotFound);
  for (const QString& statement : memoTableCreation()) QCOMPARE(db.Execute(statement), errNone);
  QCOMPARE(db.OpenRecordset(memoProbe(), rs), errNone);
  QVERIFY(rs.isEOF());
  QVERIFY(db.hasTable("fornecedoresRefMemo"));
  // The next start finds the tables: the creation fails and is skipped.
  QCOMPARE(db.Execute(memoTableCreation().first()), errTableExists);

  // Notes stay text, also under the long-text type's own name.
  QCOMPARE(db.Execute("CREATE TABLE notesCheck (ref TEXT (100), ref15 Memo);"), errNone);
  for (const QString table : {"clientesRefMemo", "notesCheck"}) {
    // "1.50" reveals a conversion: a column with numeric affinity, which SQLite gives a type named
    // Memo, would store 1.5 and hand back "1.5".
    QCOMPARE(appendRow(db, table, {{"ref", "Acme"}, {"ref15", "1.50"}}), errNone);
    QCOMPARE(db.OpenRecordset(keyedSelect(table, "ACME"), rs), errNone);
    QString notes;
    QCOMPARE(rs.text("ref15", notes), errNone);
    QCOMPARE(notes, "1.50");
  }
}

// Each row pairs a select with the index, or the beginning of its name, that SQLite must use for
// it. The accented names are there because they must not push a select into a full scan.
void TestStore::indexesServeSelects_data() {
  QTest::addColumn<Statement>("statement");
  QTest::addColumn<QString>("index");
  QTest::newRow("Ref by an ASCII name") << keyedSelect("clientesRef", "acme") << "clientesRef_ref";
  QTest::newRow("RefData by a name with an accent")
      << keyedSelect("clientesRefData", "Cafe Ébano") << "clientesRefData_ref";
  QTest::newRow("RefCom by reference")
      << keyedSelect("fornecedoresRefCom", "Acme") << "fornecedoresRefCom_ref_com";
  QTest::newRow("RefCom by reference and contact")
      << keyedSelect("clientesRefCom", "Acme", "ana") << "clientesRefCom_ref_com";
  QTest::newRow("RefComData by an accented contact")
      << keyedSelect("clientesRefComData", "Acme", "Zé Maria") << "clientesRefComData_ref_com";
  QTest::newRow("RefMemo by name")
      << keyedSelect("clientesRefMemo", "Ação Lda") << "clientesRefMemo_ref";
  // For the joins only a prefix is given, so any index whose name starts with it satisfies the
  // check.
  QTest::newRow("mailing join") << mailingJoin("fornecedores") << "fornecedoresRefCom";
  QTest::newRow("postal join") << postalJoin() << "clientesRef";
}

void TestStore::indexesServeSelects() {
  QFETCH(Statement, statement);
  QFETCH(QString, index);
  ProgramFolder folder;
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  // One data row selects from clientesRefMemo, which a new folder's database lacks, and a select
  // on a missing table could not be explained.
  for (const QString& creation : memoTableCreation()) db.Execute(creation);
  // EXPLAIN QUERY PLAN returns one row for each step, with the description in the column detail.
  // The original parameters go along because the text still holds their placeholders.
  const QStringList plan =
      readColumn(db, {"EXPLAIN QUERY PLAN " + statement.text, statement.params, {}}, "detail");
  // SQLite writes COVERING when the index alone supplies all the columns needed; both forms count
  // as using the index.
  QVERIFY2(plan.join('\n').contains(QRegularExpression("USING (COVERING )?INDEX " + index)),
           qPrintable(plan.join('\n')));
}

void TestStore::namesRoundTrip_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("lookup");  // the name as typed in another case
  QTest::addColumn<QString>("decoy");   // a stored name that must not match
  QTest::newRow("apostrophes") << "O'Brien's"
                               << "o'brien'S"
                               << "O'Brien";
  QTest::newRow("double quotes") << "The \"Best\" Shop"
                                 << "the \"best\" SHOP"
                                 << "The Best Shop";
  // The percent sign and the underscore are wildcards in LIKE. A select built on LIKE would find
  // the decoy too: % takes the X, and each _ takes one x.
  QTest::newRow("percent, underscore") << "100% _Pure_"
                                       << "100% _PURE_"
                                       << "100X xPurex";
  QTest::newRow("backslashes") << "C:\\Files\\"
                               << "c:\\files\\"
                               << "C:\\Files";
  // Both flowers lie outside the 16-bit range and share their first UTF-16 half, so a comparison
  // that looked only at that half would take them for equal.
  QTest::newRow("emoji") << "Flor 🌸 Lda"
                         << "FLOR 🌸 LDA"
                         << "Flor 🌺 Lda";
  // Name and decoy differ only in the 200th character, so a name cut short anywhere would match
  // the decoy.
  QTest::newRow("200 characters") << QString(199, 'a') + "Z" << QString(199, 'A') + "z"
                                  << QString(200, 'a');
  // SQLite's NOCASE folds only ASCII letters, so É and é need more than that collation. The decoy
  // shows that folding case must not strip accents.
  QTest::newRow("accented capitals") << "École Émile"
                                     << "éCOLE éMILE"
                                     << "Ecole Emile";
  QTest::newRow("accent after ASCII") << "Cafe Ébano"
                                      << "CAFE ébano"
                                      << "Cafe Ebano";
  // The decoy lacks only the accent on the iota.
  QTest::newRow("Greek") << "Σοφία"
                         << "ΣΟΦΊΑ"
                         << "Σοφια";
  // The lookup keeps the ß, because full upper-casing would turn it into SS and change the length
  // of the name.
  QTest::newRow("sharp s") << "Straße"
                           << "STRAßE"
                           << "Strase";
}

void TestStore::namesRoundTrip() {
  QFETCH(QString, name);
  QFETCH(QString, lookup);
  QFETCH(QString, decoy);
  // The in-memory comparison is checked first; the selects below must then agree with it on the
  // same three strings.
  QVERIFY(namesEqual(name, lookup));
  QVERIFY(!namesEqual(name, decoy));
  ProgramFolder folder;
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  // The decoy goes in first, so it takes rowid 1 and the name rowid 2, which the last check of
  // this test depends on.
  for (const QString& stored : {decoy, name}) {
    QCOMPARE(appendRow(db, "clientesRefData", {{"ref", stored}, {"ref1", stored}}), errNone);
    QCOMPARE(appendRow(db, "clientesRefCom", {{"ref", stored}, {"com", stored}}), errNone);
  }

  const Statement byReference = keyedSelect("clientesRefData", lookup);
  const Statement byContact = keyedSelect("clientesRefCom", lookup, lookup);
  // The typed name may not appear in the SQL text; it travels as a parameter, so quotes and
  // backslashes need no escaping.
  QVERIFY(!byReference.text.contains(lookup) && !byContact.text.contains(lookup));
  // Comparing with a one-element list catches a missed name as well as a decoy that slipped in.
  QCOMPARE(readColumn(db, byReference, "ref1"), QStringList{name});
  QCOMPARE(readColumn(db, byContact, "com"), QStringList{name});
  QCOMPARE(readColumn(db, keyedSelect("clientesRefData", decoy), "ref"), QStringList{decoy});
  // Another tool reads the names exactly as written.
  QCOMPARE(folder.value("SELECT ref FROM clientesRefData WHERE rowid = 2").toString(), name);
}

// Each of the two names is plain ASCII or accented independently of the other, which gives 2 x 2 =
// 4 cases.
void TestStore::contactSelectMatchesEachName_data() {
  QTest::addColumn<QString>("ref");
  QTest::addColumn<QString>("com");
  QTest::newRow("both ASCII") << "Acme"
                              << "Ana";
  QTest::newRow("contact with an accent") << "Acme"
                                          << "Zé";
  QTest::newRow("reference with an accent") << "Ébano"
                                            << "Ana";
  QTest::newRow("both with accents") << "Ébano"
                                     << "Zé";
}

// The reference's name must meet ref and the contact's name com, never the other way round.
void TestStore::contactSelectMatchesEachName() {
  QFETCH(QString, ref);
  QFETCH(QString, com);
  ProgramFolder folder;
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  // This row holds the same two names in each other's columns, for example ref "Ana" and com
  // "Acme". A select that bound its parameters crosswise would return "swapped".
  QCOMPARE(appendRow(db, "clientesRefComData", {{"ref", com}, {"com", ref}, {"ref10", "swapped"}}),
           errNone);
  QCOMPARE(appendRow(db, "clientesRefComData", {{"ref", ref}, {"com", com}, {"ref10", "right"}}),
           errNone);
  QCOMPARE(readColumn(db, keyedSelect("clientesRefComData", ref.toLower(), com.toUpper()), "ref10"),
           QStringList{"right"});
}

void TestStore::nullAndEmptyReadAlike() {
  ProgramFolder folder;
  folder.addReference("clientes", "Acme", {"", "Lisboa"});
  // Stored numbers must read as plain text too, "42" and "1.5".
  folder.exec("UPDATE clientesRefData SET ref8 = 42, ref9 = 1.5");
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  Recordset rs;
  QCOMPARE(db.OpenRecordset(keyedSelect("clientesRefData", "acme"), rs), errNone);
  const QList<QPair<QString, QString>> expected = {
      {"ref1", ""}, {"ref2", "Lisboa"}, {"ref3", ""}, {"ref8", "42"}, {"ref9", "1.5"}};
  for (const auto& [column, text] : expected) {
    QString field = "shown before";
    field.clear();  // the readers clear their fields first
    // The result is not compared here, because for the Null in ref3 it is an error code; the
    // cleared field then simply stays empty.
    rs.text(column, field);
    QCOMPARE(field, text);
  }
  QString kept = "kept";
  QCOMPARE(rs.text("ref3", kept), errInvalidUseOfNull);
  QCOMPARE(rs.text("ref99", kept), errNoSuchColumn);
  QCOMPARE(kept, "kept");
  QVERIFY(rs.value("ref3").isNull());
}

void TestStore::editAndUpdate() {
  ProgramFolder folder;
  folder.addReference("clientes", "Acme", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"});
  // This name equals the first apart from case, so the select finds two rows and the test can tell
  // whether Update touches only the current one.
  folder.addReference("clientes", "ACME", {"second"});
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  Recordset rs;
  QCOMPARE(db.OpenRecordset(keyedSelect("clientesRefData", "acme"), rs), errNone);
  QCOMPARE(rs.Edit(), errNone);
  // ref5 is set to Null among eight texts, so Update has to write Null over the old "a5" and not
  // skip it.
  for (int i = 1; i <= 9; ++i)
    QCOMPARE(rs.setValue(QString("ref%1").arg(i), i == 5 ? QVariant() : QString("new%1").arg(i)),
             errNone);
  QCOMPARE(rs.Update(), errNone);
  // Written at once, to the first row only, and visible to others while the recordset is open.
  const QList<QVariantList> expected = {{"Acme", "new1", QVariant(), "new9"},
                                        {"ACME", "second", QVariant(), QVariant()}};
  QCOMPARE(folder.rows("SELECT ref, ref1, ref5, ref9 FROM clientesRefData ORDER BY rowid"),
           expected);
  // The open recordset shows the new value as well, without being opened again.
  QString shown;
  QCOMPARE(rs.text("ref1", shown), errNone);
  QCOMPARE(shown, "new1");
  rs.Close();  // a recordset that has rows left keeps others from writing until it closes

  // The window position travels as 16-bit integers, here through the program's books.
  QCOMPARE(openFile(dbMain, folder.database()), errNone);
  PersonalSettings place;
  // One value is negative and the other, 32767, is the largest a signed 16-bit integer holds.
  place.left = QString::number(qint16(-300));
  place.top = QString::number(qint16(32767));
  place.activeBook = "fornecedores";
  QCOMPARE(books().writeSettings(place), errNone);
  // The settings carry the position as text, yet the column must hold a real integer, which typeof
  // confirms.
  const QList<QVariantList> settingsRow = {
      {qlonglong(-300), "integer", qlonglong(32767), "fornecedores"}};
  QCOMPARE(folder.rows("SELECT wiKuLeft, typeof(wiKuLeft), wiKuTop, wiKuSource FROM abcSystem"),
           settingsRow);
}

void TestStore::addNewAndDelete() {
  ProgramFolder folder;
  for (const QString name : {"Acme", "acme", "Other"}) folder.addReference("clientes", name);
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  Recordset rs;
  QCOMPARE(db.OpenRecordset(keyedSelect("clientesRef", "ACME"), rs), errNone);
  // Delete leaves the recordset on no row: reading or deleting again fails until MoveNext steps to
  // the next match. Here "Acme" goes and "acme" follows.
  QCOMPARE(rs.Delete(), errNone);
  QString name;
  QCOMPARE(rs.text("ref", name), errNoCurrentRecord);
  QCOMPARE(rs.Delete(), errNoCurrentRecord);
  QCOMPARE(rs.MoveNext(), errNone);
  QCOMPARE(rs.text("ref", name), errNone);
  QCOMPARE(name, "acme");
  rs.Close();
  // One row of one table goes; the data rows stay.
  const QList<QVariantList> left = {{"acme"}, {"Other"}};
  QCOMPARE(folder.rows("SELECT ref FROM clientesRef ORDER BY rowid"), left);
  QCOMPARE(folder.value("SELECT count(*) FROM clientesRefData").toInt(), 3);

  QList<QPair<QString, QVariant>> newRow = {{"ref", "New"}};
  // All nine columns are set to Null explicitly, so setValue and Update have to accept Null in a
  // new row.
  for (int i = 1; i <= 9; ++i) newRow.append({QString("ref%1").arg(i), QVariant()});
  QCOMPARE(appendRow(db, "clientesRefData", newRow), errNone);
  const QVariantList added = {"New", QVariant(), QVariant()};
  QCOMPARE(folder.rows("SELECT ref, ref1, ref9 FROM clientesRefData ORDER BY rowid").last(), added);
}

void TestStore::refusals() {
  ProgramFolder folder;
  Database db;
  Recordset rs;
  QCOMPARE(db.OpenRecordset(wholeTable("clientesRef"), rs), errDatabaseNotOpen);
  QCOMPARE(db.Execute(memoTableCreation().first()), errDatabaseNotOpen);
  // A recordset that never opened reports EOF, so a loop such as the one in readColumn ends at
  // once.
  QCOMPARE(rs.MoveNext(), errDatabaseNotOpen);
  QVERIFY(rs.isEOF());
  QCOMPARE(openFile(db, folder.database()), errNone);

  // A select that finds nothing leaves nothing to change.
  QCOMPARE(db.OpenRecordset(keyedSelect("clientesRef", "nobody"), rs), errNone);
  QVERIFY(rs.isEOF());
  QCOMPARE(rs.Edit(), errNoCurrentRecord);
  QCOMPARE(rs.Delete(), errNoCurrentRecord);
  QCOMPARE(rs.MoveNext(), errNoCurrentRecord);
  // Values can be set and written only after a successful Edit or AddNew; the failed Edit above
  // does not count.
  QCOMPARE(rs.setValue("ref", "x"), errUpdateWithoutEdit);
  QCOMPARE(rs.Update(), errUpdateWithoutEdit);
  // AddNew needs no current row, so it works on a select that found nothing.
  QCOMPARE(rs.AddNew(), errNone);
  QCOMPARE(rs.setValue("nosuch", "x"), errNoSuchColumn);

  QCOMPARE(db.OpenRecordset(postalJoin(), rs), errNone);
  // The rows of a join come from several tables, so such a recordset can be read but not extended.
  QCOMPARE(rs.AddNew(), errDatabaseReadOnly);

  // Names that are no plain identifier never reach the engine.
  QCOMPARE(db.OpenRecordset(keyedSelect("clientesRef; DROP TABLE abcSystem;", "x"), rs),
           errStatement);
  QCOMPARE(db.OpenRecordset(settings("wiKuLeft FROM abcSystem; DELETE"), rs), errStatement);
  QVERIFY(db.hasTable("abcSystem"));
  // A well-formed name that does not exist gets its own error code, distinct from errStatement for
  // a malformed one.
  QCOMPARE(db.OpenRecordset(keyedSelect("clientesNothing", "x"), rs), errTableNotFound);
  QCOMPARE(db.OpenRecordset(settings("wiKuNothing"), rs), errNoSuchColumn);

  // Closing the database closes its recordsets.
  QCOMPARE(db.OpenRecordset(settings("wiKuSource"), rs), errNone);
  db.Close();
  QVERIFY(!rs.isOpen());
  QCOMPARE(rs.Edit(), errDatabaseNotOpen);
}

void TestStore::referenceListOrder() {
  ProgramFolder folder;
  for (const QVariant& name :
       {QVariant("b"), QVariant(), QVariant("a"), QVariant(""), QVariant("C")})
    folder.exec("INSERT INTO clientesRef (ref) VALUES (?)", {name});
  folder.exec("DELETE FROM clientesRef WHERE ref = 'a'");
  // This row is added last, although "0" would come first in an alphabetical list.
  folder.exec("INSERT INTO clientesRef (ref) VALUES ('0')");
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  // The list keeps the order of entry: "0" stays at the end, and the deleted "a" leaves no gap.
  QCOMPARE(readColumn(db, referenceList("clientes"), "ref"), (QStringList{"b", "", "C", "0"}));
  QCOMPARE(readColumn(db, referenceList("fornecedores"), "ref"), QStringList());

  // Read straight into strings, as the lists show them: no Null and no empty names.
  folder.exec("INSERT INTO clientesRef (ref) VALUES (2.5)");
  QStringList names;
  QCOMPARE(db.readTexts(referenceList("clientes"), "REF", names), errNone);
  // The number 2.5 arrives as text, and the column was asked for as "REF", so its case does not
  // matter.
  QCOMPARE(names, (QStringList{"b", "C", "0", "2.5"}));
  QCOMPARE(db.readTexts(referenceList("clientes"), "com", names), errNoSuchColumn);
  QCOMPARE(db.readTexts(referenceList("nobook"), "ref", names), errTableNotFound);

  // A list is read with a few pages of cache; the connection's own cache size comes back,
  // after a failed read as well.
  QCOMPARE(Query(db, "PRAGMA cache_size = 123").exec(), errNone);
  // The first prefix reads successfully and the second fails on a missing table; both must leave
  // the cache size at 123.
  for (const QString prefix : {"clientes", "nobook"}) {
    db.readTexts(referenceList(prefix), "ref", names);
    Query cacheSize(db, "PRAGMA cache_size");
    QCOMPARE(cacheSize.exec(), errNone);
    QCOMPARE(cacheSize.integer(0), 123);
  }
}

void TestStore::joins() {
  ProgramFolder folder;
  for (const QString name : {"b", "Á", "c", "a"}) folder.addReference("clientes", name, {"street"});
  // This reference has an address row but none in clientesRef, so the postal join must leave it
  // out.
  folder.exec("INSERT INTO clientesRefData (ref) VALUES ('no Ref row')");
  folder.addContact("clientes", "a", "Ana", {"", "", "", "zed@x"});
  folder.addContact("clientes", "b", "Bia", {"", "", "", "Ábaco@x"});
  folder.addContact("clientes", "c", "Caio", {"", "", "", "abc@x"});
  folder.addContact("clientes", "Á", "Rui");
  // Caio keeps his RefComData row but loses his RefCom row, so abc@x must disappear from the
  // mailing join.
  folder.exec("DELETE FROM clientesRefCom WHERE com = 'Caio'");
  folder.addContact("fornecedores", "b", "Bia", {"", "", "", "supplier@x"});
  Database db;
  QCOMPARE(openFile(db, folder.database()), errNone);
  // Ordered by character code, Á would come after c; the locale set in initTestCase places it
  // between a and b.
  QCOMPARE(readColumn(db, postalJoin(), "ref"), (QStringList{"a", "Á", "b", "c"}));
  // Only contacts with a Ref row, a RefCom row and a RefComData row; no address sorts first.
  QCOMPARE(readColumn(db, mailingJoin("clientes"), "ref13"), (QStringList{"", "Ábaco@x", "zed@x"}));
}

void TestStore::badFiles_data() {
  QTest::addColumn<QString>("kind");  // "bytes", "folder", "missing" or "database"
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("createPassword");
  QTest::addColumn<QString>("openPassword");
  QTest::addColumn<int>("error");
  QByteArray noise(4096, '\0');
  // The fixed seed produces the same noise on every run, so a failure can be repeated.
  QRandomGenerator generator(53);
  for (char& byte : noise) byte = char(generator.bounded(256));
  QTest::newRow("random bytes") << "bytes" << noise << ""
                                << "" << int(errNotADatabase);
  QTest::newRow("short text") << "bytes" << QByteArray("hello\n") << ""
                              << "" << int(errNotADatabase);
  // SQLite accepts a file of zero length as a database with nothing in it, so opening succeeds.
  QTest::newRow("empty file") << "bytes" << QByteArray() << ""
                              << "" << int(errNone);
  QTest::newRow("folder") << "folder" << QByteArray() << ""
                          << "" << int(errFileNotOpenable);
  QTest::newRow("missing file") << "missing" << QByteArray() << ""
                                << "" << int(errFileNotFound);
  // With a wrong key the decrypted pages make no sense, so a bad password and a file that is no
  // database give the same error.
  QTest::newRow("wrong password") << "database" << QByteArray() << "right"
                                  << "wrong" << int(errNotADatabase);
  QTest::newRow("encrypted, no password") << "database" << QByteArray() << "right"
                                          << "" << int(errNotADatabase);
  QTest::newRow("plain, a password") << "database" << QByteArray() << ""
                                     << "right" << int(errNotADatabase);
}

void TestStore::badFiles() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, createPassword);
  QFETCH(QString, openPassword);
  QFETCH(int, error);
  QTemporaryDir dir;
  const QString path = dir.filePath("wiKu.mdb");
  if (kind == "bytes") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  } else if (kind == "folder") {
    QVERIFY(QDir(dir.path()).mkdir("wiKu.mdb"));
  } else if (kind == "database") {
    QCOMPARE(createDatabase(path, createPassword), errNone);
  }
  // Taken before opening, to show afterwards that neither a failed nor a successful open changed a
  // byte of the file.
  const QByteArray before = contents(path);

  Database db;
  QCOMPARE(openFile(db, path, openPassword), error);
  if (db.isOpen()) {
    // An empty file opens as a database without tables.
    Recordset rs;
    QCOMPARE(db.OpenRecordset(settings("wiKuLanguage"), rs), errTableNotFound);
    QVERIFY(!db.hasTable("abcSystem"));
  }
  db.Close();
  QCOMPARE(contents(path), before);
  // Opening must not create a missing file.
  QCOMPARE(QFileInfo::exists(path), kind != "missing");
  // Only the database itself may remain, with no journal or other side file. QDir::Files leaves
  // out directories, so the "folder" case expects an empty list.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
           kind == "bytes" || kind == "database" ? QStringList{"wiKu.mdb"} : QStringList());
}

void TestStore::lockedFile_data() {
  QTest::addColumn<bool>("openFirst");
  QTest::newRow("opening while another program writes") << false;
  QTest::newRow("updating while another program writes") << true;
}

void TestStore::lockedFile() {
  QFETCH(bool, openFirst);
  ProgramFolder folder;
  Database db;
  Recordset rs;
  // The edit is prepared before the other program takes its lock, so that only Update runs into
  // it.
  if (openFirst) {
    QCOMPARE(openFile(db, folder.database()), errNone);
    QCOMPARE(db.OpenRecordset(settings("wiKuSource"), rs), errNone);
    QCOMPARE(rs.Edit(), errNone);
    QCOMPARE(rs.setValue("wiKuSource", "fornecedores"), errNone);
  }
  {
    // The inner block limits the lock's life: the destructor of other ends the transaction before
    // the checks below.
    OtherProgram other(folder.database());
    // BEGIN IMMEDIATE blocks other writers but lets readers in, enough to stop an Update. BEGIN
    // EXCLUSIVE also keeps readers out, unless the file is in WAL mode, and so stops the opening
    // itself.
    QCOMPARE(other.exec(openFirst ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE"), SQLITE_OK);
    QCOMPARE(openFirst ? rs.Update() : openFile(db, folder.database()), int(errLocked));
  }
  if (openFirst) {
    // The row is unchanged and the edit can be written once the other program is done.
    QCOMPARE(folder.value("SELECT wiKuSource FROM abcSystem").toString(), "clientes");
    // The failed Update keeps the pending values, so a second call writes them without a new Edit
    // or setValue.
    QCOMPARE(rs.Update(), errNone);
    QCOMPARE(folder.value("SELECT wiKuSource FROM abcSystem").toString(), "fornecedores");
  } else {
    QCOMPARE(openFile(db, folder.database()), errNone);
  }
}

void TestStore::encryptedFile() {
  // The semicolon and equals sign are separators in a connection string, and two letters are not
  // ASCII; connectString has to carry them all through intact.
  const QString password = "pässwörd; pwd=1";
  ProgramFolder folder("uk", password);
  // Constructing the ProgramFolder also sets the program's global data path and password.
  QCOMPARE(modMain::strDataPath, folder.path());
  QCOMPARE(strPassword, password);
  // A plain SQLite file begins with this text; in an encrypted one the start of the file is
  // unreadable as well.
  QVERIFY(!contents(folder.database()).startsWith("SQLite format 3"));
  Database db;
  QCOMPARE(openFile(db, folder.database(), password), errNone);
  QCOMPARE(readColumn(db, settings("wiKuLanguage"), "wiKuLanguage"), QStringList{"uk"});
}

void TestStore::wikuDbTool() {
  QTemporaryDir dir;
  const QString path = dir.filePath("wiKu.mdb");
  QByteArray output;
  QCOMPARE(runTool({"init", path}, "tool-secret", &output), 0);
  QVERIFY(!output.contains("tool-secret"));
  Database db;
  QCOMPARE(openFile(db, path, "tool-secret"), errNone);
  QVERIFY(db.hasTable("abcSystem") && db.hasTable("fornecedoresRefComData"));
  // The database is closed before its bytes are read and the tool is run on it again.
  db.Close();

  const QByteArray before = contents(path);
  // A second init must refuse an existing file with exit code 1 and leave it as it was, even
  // though the password given differs.
  QCOMPARE(runTool({"init", path}, "", &output), 1);
  QVERIFY(output.contains("already exists"));
  QCOMPARE(contents(path), before);

  // Exit code 2 stands for wrong usage: no command, a command without its path, or an unknown
  // command, which must not create the file either.
  QCOMPARE(runTool({}, ""), 2);
  QCOMPARE(runTool({"init"}, ""), 2);
  QCOMPARE(runTool({"create", dir.filePath("other.mdb")}, ""), 2);
  QVERIFY(!QFileInfo::exists(dir.filePath("other.mdb")));
}

// The guiless main sets up a QCoreApplication, so the tests need no display. The moc include after
// it is required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
