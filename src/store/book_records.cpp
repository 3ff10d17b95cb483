// The bulk write made of the single calls: any engine can run it, one record at a time.
#include "store/book_store.h"
#include "store/errors.h"

namespace store {
namespace {

int errorOf(const WriteResult& result) {
  if (result.stored()) return errNone;
  return result.error != errNone ? result.error : errStatement;
}

// The record's fields where they differ from what is stored, each told with the stored value,
// which this transaction has just read.
int storeFields(BookStore& books, const Book& book, const RecordKey& key,
                const BookRecord& record) {
  RecordFields stored;
  if (const int error = books.readRecord(book, key, stored)) return error;
  QList<FieldEdit> edits;
  for (int i = 0; i < record.fields.size() && i < stored.values.size(); ++i) {
    const std::optional<QString>& shown = stored.values[i];
    const QString& text = record.fields[i];
    if (shown ? *shown == text : text.isEmpty()) continue;
    edits.append({i, shown, text});
  }
  if (edits.isEmpty()) return errNone;
  return errorOf(books.writeRecord(book, key, edits));
}

int storeRecord(BookStore& books, const Book& book, const RecordKey& key,
                const BookRecord& record) {
  const bool contact = key.kind() == RecordKind::Contact;
  const auto add = [&] {
    return contact ? books.addContact(book, key.reference, key.contact)
                   : books.addReference(book, key.reference);
  };
  // Data without a list entry (what a delete left) is made as a delete makes it.
  const bool unlisted = !record.addListRow && record.dirty && record.dataRow == 0;
  int error = errNone;
  if (record.addListRow || unlisted) error = add();
  if (error == errNone && record.dirty) error = storeFields(books, book, key, record);
  if (error == errNone && record.notesDirty) {
    Notes notes;
    error = books.readNotes(book, key.reference, notes);
    if (error == errNone)
      error = errorOf(books.writeNotes(book, key.reference, notes.text, record.notes));
  }
  if (error == errNone && unlisted)
    error = contact ? books.deleteContact(book, key.reference, key.contact)
                    : books.deleteReference(book, key.reference);
  return error;
}

}  // namespace

int BookStore::writeRecords(const Book& book, const std::deque<BookRecord>& companies,
                            const std::deque<BookRecord>& contacts) {
  for (const BookRecord& company : companies) {
    if (const int error = storeRecord(*this, book, {company.ref, {}}, company)) return error;
  }
  for (const BookRecord& contact : contacts) {
    if (const int error = storeRecord(*this, book, {contact.ref, contact.com}, contact))
      return error;
  }
  return errNone;
}

}  // namespace store
