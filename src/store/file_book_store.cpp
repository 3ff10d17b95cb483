/*
 * Reads and changes single records, name lists and notes of a book kept in one database file. A
 * record is selected by its key into a Recordset, and a change goes through Edit, setValue and
 * Update on that row, each step taken only if the one before succeeded. Adding and deleting names
 * is left to Book, which gets the same database. Reads return an error number, while record and
 * notes writes wrap a refusal in a WriteResult.
 */
#include "store/file_book_store.h"

#include "store/errors.h"
#include "store/find_index.h"
#include "store/statements.h"

namespace store {
namespace {

// The keyed select of the record's data row.
Statement recordRow(const Book& book, const RecordKey& key) {
  // A company's row is found by one name; a contact's needs the company's name as well, since its
  // own does not tell whose contact it is.
  if (key.kind() == RecordKind::Reference) return keyedSelect(book.table(kRefData), key.reference);
  return keyedSelect(book.table(kRefComData), key.reference, key.contact);
}

// Whether the current row holds exactly the edited texts. A column without a value differs
// from an empty text, so leaving such a row alone stores the same as writing every field.
bool rowHolds(const Recordset& row, const QStringList& columns, const QList<FieldEdit>& edits) {
  // FieldEdit::field is a zero-based place in COLUMNS, which must therefore be the list of the
  // record's own kind. Without edits the answer is true, and nothing gets written.
  for (const FieldEdit& edit : edits) {
    const QVariant stored = row.value(columns[edit.field]);
    // The comparison heeds case, so changing "abc" to "ABC" is written.
    if (stored.isNull() || stored.toString() != edit.text) return false;
  }
  return true;
}

const QString kNotesColumn = QStringLiteral("ref15");

}  // namespace

bool FileBookStore::isOpen() const {
  return m_db.isOpen();
}

void FileBookStore::close() {
  m_db.Close();
}

int FileBookStore::inTransaction(const std::function<int()>& steps) {
  return m_db.inTransaction(steps);
}

int FileBookStore::referenceNames(const Book& book, QStringList& names) {
  return m_db.readTexts(referenceList(book.prefix()), QStringLiteral("ref"), names);
}

int FileBookStore::contactNames(const Book& book, const QString& reference, QStringList& names) {
  return m_db.readTexts(keyedSelect(book.table(kRefCom), reference), QStringLiteral("com"), names);
}

// The numbers returned are places in columnsOf(kind), the same numbering that FieldEdit uses: a
// table lacking only the second column gives {1}.
QList<int> FileBookStore::fieldsWithoutColumn(const Book& book, RecordKind kind) {
  const QStringList present =
      m_db.columnNames(book.table(kind == RecordKind::Reference ? kRefData : kRefComData));
  QList<int> missing;
  // A table has at least one column, so an empty list means it is absent or could not be read.
  // That is not reported as every field missing.
  if (present.isEmpty()) return missing;
  const QStringList& columns = columnsOf(kind);
  for (int i = 0; i < columns.size(); ++i)
    if (!present.contains(columns[i], Qt::CaseInsensitive)) missing << i;
  return missing;
}

int FileBookStore::readRecord(const Book& book, const RecordKey& key, RecordFields& fields) {
  const QStringList& columns = columnsOf(key.kind());
  fields = {false, QList<std::optional<QString>>(columns.size())};
  Recordset row;
  const int error = m_db.OpenRecordset(recordRow(book, key), row);
  if (error != errNone) return error;
  fields.found = !row.isEOF();
  // This also runs when no row was found: the reads then fail, and the values stay unset beside
  // found = false.
  for (int i = 0; i < columns.size(); ++i) {
    QString value;
    // A Null or an absent column leaves the value unset instead of failing the whole reading, so
    // callers can tell it from an empty text.
    if (row.text(columns[i], value) == errNone) fields.values[i] = value;
  }
  return errNone;
}

WriteResult FileBookStore::writeRecord(const Book& book, const RecordKey& key,
                                       const QList<FieldEdit>& edits) {
  const QStringList& columns = columnsOf(key.kind());
  Recordset row;
  int error = m_db.OpenRecordset(recordRow(book, key), row);
  // The end check must come before rowHolds, which reads the current row. A row that already holds
  // the texts is left alone.
  if (error == errNone && !row.isEOF() && !rowHolds(row, columns, edits)) {
    error = row.Edit();
    for (int i = 0; error == errNone && i < edits.size(); ++i)
      error = row.setValue(columns[edits[i].field], edits[i].text);
    // Update is reached only when every field was accepted, so one refused field keeps the other
    // edits from being stored.
    if (error == errNone) error = row.Update();
  }
  // A record that has vanished is not a refusal: both an empty selection and a lost current row
  // give the plain result.
  if (error == errNone || error == errNoCurrentRecord) return {};
  return WriteResult::refused(error);
}

int FileBookStore::addReference(const Book& book, const QString& name) {
  return book.addReference(m_db, name);
}

int FileBookStore::addContact(const Book& book, const QString& reference, const QString& name) {
  return book.addContact(m_db, reference, name);
}

int FileBookStore::deleteReference(const Book& book, const QString& name) {
  return book.deleteReference(m_db, name);
}

int FileBookStore::deleteContact(const Book& book, const QString& reference, const QString& name) {
  return book.deleteContact(m_db, reference, name);
}

int FileBookStore::readNotes(const Book& book, const QString& reference, Notes& notes) {
  notes = {};
  Recordset row;
  const int error = m_db.OpenRecordset(keyedSelect(book.table(kRefMemo), reference), row);
  if (error == errNone && row.isEOF()) {
    // A row that cannot be created now is created at a later reading.
    notes.created = true;
    // Failures in this block are not returned, because the reading itself succeeded. The text
    // handed back stays empty, although the new row holds one space.
    if (row.AddNew() == errNone) {
      row.setValue(QStringLiteral("ref"), reference);
      row.setValue(kNotesColumn, QStringLiteral(" "));
      row.Update();
    }
  } else if (error == errNone) {
    notes.text = row.value(kNotesColumn).toString();
  }
  return error;
}

WriteResult FileBookStore::writeNotes(const Book& book, const QString& reference,
                                      const QString& /*shown*/, const QString& text) {
  Recordset row;
  // No row is added here; the notes row must exist already, as readNotes arranges. Otherwise the
  // write is refused, unlike writeRecord, which passes over a missing row.
  int error = m_db.OpenRecordset(keyedSelect(book.table(kRefMemo), reference), row);
  if (error == errNone) error = row.Edit();  // the row vanished: no current record
  if (error == errNone) error = row.setValue(kNotesColumn, text);
  if (error == errNone) error = row.Update();
  if (error == errNone) return {};
  return WriteResult::refused(error);
}

std::unique_ptr<Finder> FileBookStore::makeFinder() {
  // The index keeps a reference to the database, so the finder must not outlive it.
  return std::make_unique<FindIndex>(m_db);
}

}  // namespace store
