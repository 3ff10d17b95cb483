/*
 * Runs the window's reads and writes directly through SQLite, without the store's classes in
 * between. Each call prepares its own Query objects, binds their parameters as text, steps them
 * and finalizes them on return, so preparing is part of the time measured. The list and keyed
 * reads take their SQL from the store's statement functions, while the updates are written out
 * here.
 */
#include "raw_engine.h"

#include <sqlcipher/sqlite3.h>

#include <QVariantList>

#include "store/statements.h"

namespace bench {

namespace {

// One prepared statement with its parameters bound, stepped to the end by the caller.
class Query {
 public:
  Query(sqlite3* db, const store::Statement& statement) {
    // If preparing fails m_stmt stays null, and next() and run() then return false.
    sqlite3_prepare_v2(db, statement.text.toUtf8().constData(), -1, &m_stmt, nullptr);
    for (int i = 0; i < statement.params.size(); ++i) {
      const QByteArray utf8 = statement.params[i].toString().toUtf8();
      sqlite3_bind_text(m_stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
  }
  ~Query() { sqlite3_finalize(m_stmt); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool next() { return m_stmt != nullptr && sqlite3_step(m_stmt) == SQLITE_ROW; }
  // An UPDATE that matches no row also ends in SQLITE_DONE, so true means that it ran without an
  // error, not that a row changed.
  bool run() { return m_stmt != nullptr && sqlite3_step(m_stmt) == SQLITE_DONE; }
  QString text(int column) const {
    // SQL NULL comes back as a null pointer, which becomes a null QString. The text is copied
    // because SQLite's buffer lasts only until the next step.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)));
  }
  int columnCount() const { return sqlite3_column_count(m_stmt); }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

// Reads every column of every row as text, as the window's readers do; returns the rows.
int readRows(Query& query, QString* firstColumnTwo = nullptr) {
  int rows = 0;
  while (query.next()) {
    for (int column = 0; column < query.columnCount(); ++column) {
      const QString value = query.text(column);
      // Only the first row supplies this value; with no rows the caller's string is left as it
      // was.
      if (rows == 0 && column == 2 && firstColumnTwo != nullptr) *firstColumnTwo = value;
    }
    ++rows;
  }
  return rows;
}

}  // namespace

RawEngine::RawEngine(const QString& path) {
  if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    // A failed open can still leave a handle to release. Setting it to null afterwards makes
    // isOpen() false and the destructor's close do nothing.
    sqlite3_close(m_db);
    m_db = nullptr;
  }
}

RawEngine::~RawEngine() {
  sqlite3_close(m_db);
}

int RawEngine::readAllReferences() {
  // The store's own statement text, so both sides ask the engine the same question.
  Query query(m_db, store::referenceList("clientes"));
  return readRows(query);
}

int RawEngine::readReference(const QString& ref) {
  Query data(m_db, store::keyedSelect("clientesRefData", ref));
  int rows = readRows(data);
  Query contacts(m_db, store::keyedSelect("clientesRefCom", ref));
  QString firstContact;  // column 2 after the row id and ref: com
  rows += readRows(contacts, &firstContact);
  Query contact(m_db, store::keyedSelect("clientesRefComData", ref, firstContact));
  // For a generated reference this is 1 data row, 3 contacts and 1 contact data row: 5.
  return rows + readRows(contact);
}

bool RawEngine::writeReference(const QString& ref, const QString& com, const QString& text) {
  // Nine copies of the text fill ref1 to ref9, and the key follows as the tenth parameter, in the
  // order of the placeholders.
  QVariantList data(9, text);
  data << ref;
  Query reference(m_db, {"UPDATE clientesRefData SET ref1 = ?, ref2 = ?, ref3 = ?, ref4 = ?, "
                         "ref5 = ?, ref6 = ?, ref7 = ?, ref8 = ?, ref9 = ? "
                         "WHERE ref = ? COLLATE NOCASE",
                         data,
                         {}});
  QVariantList contactData(5, text);
  contactData << ref << com;
  Query contact(m_db,
                {"UPDATE clientesRefComData SET ref10 = ?, ref11 = ?, ref12 = ?, "
                 "ref13 = ?, ref14 = ? WHERE ref = ? COLLATE NOCASE AND com = ? COLLATE NOCASE",
                 contactData,
                 {}});
  // No transaction is opened, so each update commits by itself. If the first fails the second is
  // not run; if the second fails the first stays stored.
  return reference.run() && contact.run();
}

QString RawEngine::ref3(const QString& ref) {
  Query query(m_db, store::Statement{"SELECT ref3 FROM clientesRefData WHERE ref = ?", {ref}, {}});
  return query.next() ? query.text(0) : QString();
}

}  // namespace bench
