/*
 * Sets up a temporary program folder and reads or writes its database behind the program's back.
 * The constructor makes the database and output.txt first, then points the global data path and
 * password at them. Each exec() or rows() opens a Connection, runs one statement and closes it
 * again, so that no lock or open handle is left between calls.
 */
#include "support/program_folder.h"

#include <QFile>
#include <QTest>

#include "app/modMain.h"
#include "store/book.h"
#include "store/errors.h"
#include "store/schema.h"
#include "store/sql_statement.h"
#include "store/store_state.h"

namespace testsupport {
namespace {

// qFail marks the test as failed but does not leave the caller, so the code after a failure still
// runs. The reported place is this helper, so the message itself has to say what went wrong.
void fail(const QString& what) {
  const QByteArray message = what.toUtf8();
  QTest::qFail(message.constData(), __FILE__, __LINE__);
}

// A connection of its own, as another tool would open the file: no functions of the program.
class Connection {
 public:
  Connection(const QString& file, const QString& password) {
    int rc =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLCipher needs the key before the first statement touches the file; a plain file gets none.
    if (rc == SQLITE_OK && !password.isEmpty()) {
      const QByteArray key = password.toUtf8();
      rc = sqlite3_key(m_db, key.constData(), int(key.size()));
    }
    // The program may hold the file for a moment, so a statement waits up to 2000 ms for a lock
    // before it fails as busy.
    if (rc == SQLITE_OK)
      sqlite3_busy_timeout(m_db, 2000);
    else
      fail("cannot open " + file);
  }
  ~Connection() { sqlite3_close(m_db); }

  QList<QVariantList> run(const QString& sql, const QVariantList& params) {
    QList<QVariantList> result;
    // Local to this call, so it is gone before the connection closes: sqlite3_close refuses while
    // a statement is still unfinalized.
    store::SqlStatement statement;
    int rc = statement.prepare(m_db, sql, params);
    // A successful prepare enters the loop and each row keeps it going. SQLITE_DONE is the normal
    // end; another code stops it too and is reported, with the rows read so far still returned.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = statement.step();
      if (rc == SQLITE_ROW) result.append(statement.row());
    }
    if (rc != SQLITE_DONE) fail(sql + ": " + QString::fromUtf8(sqlite3_errmsg(m_db)));
    return result;
  }

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace

ProgramFolder::ProgramFolder(const QString& language, const QString& password)
    : m_password(password) {
  if (!m_dir.isValid()) fail("cannot create a temporary folder");
  if (const int error = store::createDatabase(database(), password); error != store::errNone)
    fail(QString("cannot create the database: error %1").arg(error));
  QFile output(path() + "/output.txt");
  if (!output.open(QIODevice::WriteOnly)) fail("cannot create output.txt");
  if (!language.isEmpty()) exec("UPDATE abcSystem SET wiKuLanguage = ?", {language});
  modMain::strDataPath = path();
  store::strPassword = password;
}

ProgramFolder::~ProgramFolder() {
  // The folder goes away: nothing may stay open on its database.
  store::dbMain.Close();
}

QString ProgramFolder::path() const {
  return m_dir.path();
}

QString ProgramFolder::database() const {
  return path() + "/wiKu.mdb";
}

void ProgramFolder::exec(const QString& sql, const QVariantList& params) const {
  Connection(database(), m_password).run(sql, params);
}

QList<QVariantList> ProgramFolder::rows(const QString& sql, const QVariantList& params) const {
  return Connection(database(), m_password).run(sql, params);
}

QVariant ProgramFolder::value(const QString& sql, const QVariantList& params) const {
  const QList<QVariantList> result = rows(sql, params);
  // No row gives an invalid QVariant, which reads as an empty string.
  return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
}

// SUFFIX is looked up by its text in the store's table list, and one not found there adds nothing.
// KEYS must be as many as the table's key columns, or the values do not match the marks.
void ProgramFolder::addRow(const QString& book, const char* suffix, const QStringList& keys,
                           const QStringList& fields) const {
  for (const store::BookTable& table : store::bookTables()) {
    if (qstrcmp(table.suffix, suffix) != 0) continue;
    const QStringList columns = table.keys + table.fields;
    QVariantList values;
    for (const QString& key : keys) values << key;
    // Every field column gets a value: with nine columns and two FIELDS, the other seven are bound
    // as Null. Surplus FIELDS are ignored.
    for (int i = 0; i < table.fields.size(); ++i)
      values << (i < fields.size() ? QVariant(fields.at(i)) : QVariant());
    exec(QString("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(store::Book(book).table(suffix), columns.join(", "),
                  QStringList(columns.size(), "?").join(", ")),
         values);
  }
}

void ProgramFolder::addReference(const QString& book, const QString& name,
                                 const QStringList& fields) const {
  // A reference is two rows under the same name, one in the name table and one in the data table;
  // a contact is likewise two rows under the same pair of keys.
  addRow(book, store::kRef, {name});
  addRow(book, store::kRefData, {name}, fields);
}

void ProgramFolder::addContact(const QString& book, const QString& ref, const QString& com,
                               const QStringList& fields) const {
  addRow(book, store::kRefCom, {ref, com});
  addRow(book, store::kRefComData, {ref, com}, fields);
}

void ProgramFolder::setSettings(int left, int top, const QString& source) const {
  // Has no WHERE and inserts nothing, so it relies on the settings row already being there.
  exec("UPDATE abcSystem SET wiKuLeft = ?, wiKuTop = ?, wiKuSource = ?", {left, top, source});
}

}  // namespace testsupport
