// A book's record commands on a real file: adding writes both rows or neither, deleting
// removes only the list row, and a file another program holds is refused.

#include <QFile>
#include <QTest>

#include "store/book.h"
#include "store/dao.h"
#include "store/errors.h"
#include "support/file_lock.h"
#include "support/program_folder.h"

using namespace store;
using testsupport::ProgramFolder;

namespace {

// Hands the code back instead of checking it here: a failed QCOMPARE only returns from the
// function it stands in, so inside a helper the test would run on with a closed database.
int openFile(Database& db, const QString& path) {
  return defaultWorkspace().OpenDatabase(path, false, false, connectString({}), db);
}

// Every row of TABLE as "ref" or "ref|com", with "+data" when a field holds a value.
QStringList rowsOf(const ProgramFolder& folder, const QString& table) {
  QStringList found;
  // The case-sensitive "Com" picks the table kind: clientesRefCom and clientesRefComData match and
  // have a com column, clientesRef and clientesRefData do not.
  const bool contacts = table.contains("Com");
  for (const QVariantList& row :
       folder.rows(QString("SELECT %1 FROM %2 ORDER BY rowid")
                       .arg(contacts ? "ref || '|' || com" : "ref", table)))
    found << row.first().toString();
  return found;
}

// SQL's count(column) skips NULL but counts empty text, so the sum over the columns is 0 only when
// each listed field of each row is NULL. COLUMNS must not be empty, or the SELECT has nothing to
// select.
int nonNullFields(const ProgramFolder& folder, const QString& table, const QStringList& columns) {
  QStringList counts;
  for (const QString& column : columns) counts << QString("count(%1)").arg(column);
  return folder.value(QString("SELECT %1 FROM %2").arg(counts.join(" + "), table)).toInt();
}

using WriteLock = testsupport::FileLock;

}  // namespace

class TestBook : public QObject {
  Q_OBJECT

 private slots:
  void columnMap() {
    // The position in these lists is the field number used in edits and fixtures: reference field
    // 0 is ref1, contact field 0 is ref10.
    QCOMPARE(referenceColumns().size(), 9);
    QCOMPARE(referenceColumns().first(), "ref1");
    QCOMPARE(contactColumns(), (QStringList{"ref10", "ref11", "ref12", "ref13", "ref14"}));
    QCOMPARE(Book("fornecedores").table(kRefComData), "fornecedoresRefComData");
  }

  void addsBothRowsWithEmptyFields_data() {
    QTest::addColumn<QString>("prefix");
    QTest::newRow("customers") << "clientes";
    QTest::newRow("suppliers") << "fornecedores";
  }
  void addsBothRowsWithEmptyFields() {
    QFETCH(QString, prefix);
    ProgramFolder folder;
    Database db;
    QCOMPARE(openFile(db, folder.database()), errNone);
    const Book book(prefix);
    // Both kinds of quote, a percent sign, a backslash and a character that takes two UTF-16 units
    // must all come back unchanged.
    const QString name = "O'Brien \"100%\" \\ 😀";
    QCOMPARE(book.addReference(db, name), errNone);
    QCOMPARE(book.addContact(db, name, "Ann"), errNone);
    QCOMPARE(rowsOf(folder, book.table(kRef)), QStringList{name});
    QCOMPARE(rowsOf(folder, book.table(kRefData)), QStringList{name});
    QCOMPARE(rowsOf(folder, book.table(kRefCom)), QStringList{name + "|Ann"});
    QCOMPARE(rowsOf(folder, book.table(kRefComData)), QStringList{name + "|Ann"});
    // A new data row holds NULLs, not empty text, which would be counted here.
    QCOMPARE(nonNullFields(folder, book.table(kRefData), referenceColumns()), 0);
    QCOMPARE(nonNullFields(folder, book.table(kRefComData), contactColumns()), 0);
  }

  // The second row refused: the first one is undone with it.
  void addIsBothRowsOrNeither() {
    ProgramFolder folder;
    // Only the data tables go. With the list tables still there the list row can be written first,
    // so the empty lists below prove an undo and not an early refusal.
    folder.exec("DROP TABLE clientesRefData");
    folder.exec("DROP TABLE clientesRefComData");
    Database db;
    QCOMPARE(openFile(db, folder.database()), errNone);
    const Book book("clientes");
    QCOMPARE(book.addReference(db, "Alpha"), errTableNotFound);
    QCOMPARE(book.addContact(db, "Alpha", "Ann"), errTableNotFound);
    QVERIFY(rowsOf(folder, "clientesRef").isEmpty());
    QVERIFY(rowsOf(folder, "clientesRefCom").isEmpty());
    // The connection is still usable afterwards: no transaction was left open.
    QCOMPARE(Book("fornecedores").addReference(db, "Beta"), errNone);
    QCOMPARE(rowsOf(folder, "fornecedoresRefData"), QStringList{"Beta"});
  }

  void deleteRemovesOnlyTheListRow() {
    ProgramFolder folder;
    folder.addReference("clientes", "Alpha", {"a1"});
    folder.addReference("clientes", "ÉCOLE");
    folder.addContact("clientes", "Alpha", "Ann", {"1"});
    folder.addContact("clientes", "Alpha", "Bob");
    // Shares Ann's name under another company, so a delete that matched the contact's name alone
    // would take this row too.
    folder.addContact("clientes", "Other", "Ann");
    Database db;
    QCOMPARE(openFile(db, folder.database()), errNone);
    const Book book("clientes");
    QCOMPARE(book.deleteContact(db, "ALPHA", "ann"), errNone);
    QCOMPARE(rowsOf(folder, "clientesRefCom"), (QStringList{"Alpha|Bob", "Other|Ann"}));
    QCOMPARE(rowsOf(folder, "clientesRefComData").size(), 3);
    // Matching "école" to "ÉCOLE" needs upper case beyond ASCII, which SQLite's built-in NOCASE
    // does not offer.
    QCOMPARE(book.deleteReference(db, "école"), errNone);
    QCOMPARE(book.deleteReference(db, "alpha"), errNone);
    QVERIFY(rowsOf(folder, "clientesRef").isEmpty());
    QCOMPARE(rowsOf(folder, "clientesRefData"), (QStringList{"Alpha", "ÉCOLE"}));
    // The data row of Alpha is still there, yet the answer is errNoCurrentRecord: only the list
    // row decides whether there is something to delete.
    QCOMPARE(book.deleteReference(db, "alpha"), errNoCurrentRecord);
    QCOMPARE(book.deleteContact(db, "Alpha", "Ann"), errNoCurrentRecord);
  }

  void lockedFileRefusesEveryCommand() {
    ProgramFolder folder;
    folder.addReference("clientes", "Alpha");
    folder.addContact("clientes", "Alpha", "Ann");
    Database db;
    QCOMPARE(openFile(db, folder.database()), errNone);
    const Book book("clientes");
    // Taken after the database is open, so the refusals below come from the commands themselves
    // and not from opening.
    WriteLock lock(folder.database());
    QVERIFY(lock.locked);
    QCOMPARE(book.addReference(db, "Beta"), errLocked);
    QCOMPARE(book.addContact(db, "Alpha", "Bob"), errLocked);
    QCOMPARE(book.deleteReference(db, "Alpha"), errLocked);
    QCOMPARE(book.deleteContact(db, "Alpha", "Ann"), errLocked);
  }
};

QTEST_MAIN(TestBook)
#include "test_book.moc"
