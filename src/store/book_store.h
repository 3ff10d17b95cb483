#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "store/book.h"
#include "store/book_rows.h"

// The one way the program reaches its books: the names in them, a company's and a contact's
// fields, the notes, edits, adds and deletes, the rows of the outputs and the person's own
// settings. Callers see plain values only, never statements or rows, so that an engine other
// than the file can stand behind it. Every call reports failure by its return value (a store
// error number, 0 = success) and never throws, so a failing step is skipped and the next runs.
namespace store {

class Finder;

// A reference's own record (ref1..ref9) or one of its contacts' (ref10..ref14).
enum class RecordKind { Reference, Contact };

// The field columns of a record of that kind, in the order the window shows them.
const QStringList& columnsOf(RecordKind kind);

// Which record: a reference's, or with CONTACT set, that contact's of the reference.
struct RecordKey {
  QString reference;
  QString contact;
  RecordKind kind() const {
    return contact.isEmpty() ? RecordKind::Reference : RecordKind::Contact;
  }
};

// A record's fields in column order; a field without a value is nullopt. A record the book
// holds no row for reads as found = false with every field nullopt.
struct RecordFields {
  bool found = false;
  QList<std::optional<QString>> values;
};

// One field as the person left it: the value shown when the record was read and the text now.
struct FieldEdit {
  int field = 0;  // index into columnsOf(kind)
  std::optional<QString> shown;
  QString text;
};

// What became of a write. An engine shared by several people may find that another person
// changed the same fields meanwhile, or deleted the record; the file is one person's and only
// stores or refuses.
struct WriteResult {
  enum class Outcome { Stored, Refused, Conflict, Gone };
  Outcome outcome = Outcome::Stored;
  int error = 0;                 // the store's error number when refused
  QList<int> conflictingFields;  // on a conflict: the fields another person changed
  // On a conflict: the record's fields as the store holds them now, in column order (for
  // notes, the one stored text), so that the person can choose theirs or the other's. The
  // fields without a conflict are stored already.
  QList<std::optional<QString>> current;

  bool stored() const { return outcome == Outcome::Stored; }
  static WriteResult refused(int error) { return {Outcome::Refused, error, {}, {}}; }
};

// A reference's notes as stored (empty when they hold no value). CREATED: this reading made
// them, holding a single blank, as the first opening of a reference's notes does.
struct Notes {
  QString text;
  bool created = false;
};

// One customer of the postal listing: ref and ref1 .. ref6.
struct PostalAddress {
  QString name, street, locality, postCode, postOffice, poBox, country;
};

// A listed company whole, as the exports and the duplicate search take it.
struct ContactRecord {
  QString name;
  QStringList fields;  // telephone, telefax, mobile, e-mail, notes line
};

struct CompanyRecord {
  QString name;
  QStringList fields;  // the nine reference fields
  QList<ContactRecord> contacts;
};

// The same as UTF-8 views, for whole books read without a text object per field.
struct ContactTexts {
  QByteArrayView name;
  std::span<const QByteArrayView> fields;
};

struct CompanyTexts {
  QByteArrayView name;
  std::span<const QByteArrayView> fields;
  std::span<const ContactTexts> contacts;
};

// What the deletes leave behind: they remove only the list entry (Ref, or RefCom), so a
// company's data, contacts and notes, or a contact's data, stay in the book.
struct DeletedContact {
  QString company;  // the listed company it belongs to
  ContactRecord contact;
};

struct Leftovers {
  QList<CompanyRecord> companies;  // names with data but no list entry, with their contacts
  QList<DeletedContact> contacts;  // contact data of listed companies without a list entry
  // The engine's own ids of the rows that belong to them, by table, for purging.
  QList<qlonglong> refData, refCom, refComData, refMemo;
};

// A company or contact as a bulk write (an import, a whole book copied) leaves it, with what
// the write must do to get it there. The row ids are those readBookRows gave.
struct BookRecord {
  QString ref, com;                    // the names (com empty for a company)
  QVarLengthArray<QString, 9> fields;  // an empty one is stored as no value
  bool listed = false;                 // its list entry exists or the write adds it
  bool addListRow = false;             // the write adds its list entry
  qlonglong dataRow = 0;               // its data row, 0 when there is none yet
  bool dirty = false;                  // the write stores its fields
  // A company's notes document (CR LF line ends, as stored) and its row.
  QString notes{};
  qlonglong notesRow = 0;
  bool notesDirty = false;  // the write stores its notes
};

// The person's own settings as stored, texts as they are kept. Reading leaves out what holds
// no value; writing stores only the members that hold one (a position that is a whole number
// is kept as a number).
struct PersonalSettings {
  std::optional<QString> language;
  std::optional<QString> activeBook;  // a book's prefix
  std::optional<QString> left, top;   // the main window's place, twips
};

// What other people changed since it was last asked: the books (prefixes) whose name lists
// changed, and the companies (names) whose fields, contacts or notes changed, by book.
struct OthersChanges {
  QStringList lists;
  QList<std::pair<QString, QString>> companies;  // book prefix, company name
  // The connection to the books was lost and is back: what others changed meanwhile is not
  // known, so everything shown is to be read again.
  bool reconnected = false;
  bool any() const { return !lists.isEmpty() || !companies.isEmpty() || reconnected; }
};

class BookStore {
 public:
  virtual ~BookStore() = default;

  virtual bool isOpen() const = 0;
  virtual void close() = 0;
  // Makes an opened store ready for the program (missing tables and indexes added). Empty, or
  // why it cannot be used; then nothing has been written to it.
  virtual QString prepare() = 0;

  // The names as the store keeps them, without empty ones; the lists sort them. On failure
  // NAMES holds those read before it.
  virtual int referenceNames(const Book& book, QStringList& names) = 0;
  virtual int contactNames(const Book& book, const QString& reference, QStringList& names) = 0;
  // The fields of that kind that have no column in the book (a file made by another tool);
  // none when the whole table is missing, since every read of it then fails anyway.
  virtual QList<int> fieldsWithoutColumn(const Book& book, RecordKind kind) = 0;

  virtual int readRecord(const Book& book, const RecordKey& key, RecordFields& fields) = 0;
  // Stores the edits of one record. A record the book holds no row for is not written and is
  // no failure.
  virtual WriteResult writeRecord(const Book& book, const RecordKey& key,
                                  const QList<FieldEdit>& edits) = 0;

  // Adds a reference or a contact: all its rows or none.
  virtual int addReference(const Book& book, const QString& name) = 0;
  virtual int addContact(const Book& book, const QString& reference, const QString& name) = 0;
  // Deletes the entry the name equals ignoring case; its data stays, so adding the name again
  // brings it back. errNoCurrentRecord when the book holds no such entry.
  virtual int deleteReference(const Book& book, const QString& name) = 0;
  virtual int deleteContact(const Book& book, const QString& reference, const QString& name) = 0;

  virtual int readNotes(const Book& book, const QString& reference, Notes& notes) = 0;
  // SHOWN is the text read. Refused when the notes are gone.
  virtual WriteResult writeNotes(const Book& book, const QString& reference, const QString& shown,
                                 const QString& text) = 0;

  // Every contact's e-mail address (empty for none) ordered by address in the locale's text
  // order. On failure ADDRESSES holds those read before it.
  virtual int mailingAddresses(const Book& book, QStringList& addresses) = 0;
  // The customers' postal data ordered by name in the locale's text order.
  virtual int postalAddresses(QList<PostalAddress>& addresses) = 0;

  // Every listed company with its data and its contacts, in the reference list's order (a
  // name listed twice is one company). VISIT's texts live only during the call; it returns
  // false to stop.
  virtual int forEachListedCompany(const Book& book,
                                   const std::function<bool(const CompanyTexts&)>& visit) = 0;
  virtual int listedCompanies(const Book& book, QList<CompanyRecord>& companies) = 0;

  virtual int findLeftovers(const Book& book, Leftovers& found) = 0;
  // Brings back the deleted company NAME (ignoring case) exactly as it was, under its stored
  // name. errNoCurrentRecord when there is no such deleted company.
  virtual int undeleteCompany(const Book& book, const Leftovers& found, const QString& name,
                              QString& restoredName) = 0;
  // Brings back a deleted contact of the listed company COMPANY.
  virtual int undeleteContact(const Book& book, const Leftovers& found, const QString& company,
                              const QString& contact, QString& restoredName) = 0;
  // Removes every leftover of FOUND that is still one for good, all or nothing: a name
  // added again since FOUND was read keeps its rows.
  virtual int purgeLeftovers(const Book& book, const Leftovers& found) = 0;

  // Every row of the book's tables, with the engine's own row ids, in the order the rows were
  // added; a book that has never had notes has no notes rows.
  virtual int readBookRows(const Book& book, BookRows& rows) = 0;
  // Writes the records (a book's companies, then its contacts) as they say: list entries,
  // data rows and notes. Call it inside inTransaction, so that it is all written or nothing.
  // The default is made of the single calls above, for an engine that has nothing quicker.
  virtual int writeRecords(const Book& book, const std::deque<BookRecord>& companies,
                           const std::deque<BookRecord>& contacts);

  // Runs STEPS (which return an error number) as one transaction: kept when they all succeed,
  // undone otherwise. Inside STEPS, a call that runs its own steps as one transaction joins
  // this one.
  virtual int inTransaction(const std::function<int()>& steps) = 0;
  // Runs READS (which return an error number and write nothing here) on one view of the
  // books that others' writes meanwhile do not change, so that what they read belongs
  // together. One transaction does that for an engine with a single writer.
  virtual int asOneSnapshot(const std::function<int()>& reads) { return inTransaction(reads); }

  // The find index of these books, working on the store's own connection.
  virtual std::unique_ptr<Finder> makeFinder() = 0;

  // Never blocks; a store nobody else writes to has nothing to tell.
  virtual OthersChanges takeOthersChanges() { return {}; }

  virtual int readSettings(PersonalSettings& settings) = 0;
  // Settings that are stored already are left alone, so nothing is written when nothing changed.
  virtual int writeSettings(const PersonalSettings& settings) = 0;
};

// The books the program works on: the file, or the store installed instead.
BookStore& books();
// Makes STORE the books the program works on, or the file again for null. Its owner keeps it
// alive while it is installed.
void installBooks(BookStore* store);

}  // namespace store
