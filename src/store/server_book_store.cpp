/*
 * Keeps books on a PostgreSQL server: it builds the SQL for names, records and notes and sends it
 * through one ServerConnection, which must be opened first. The add, delete and write methods run
 * their steps inside inTransaction, stop at the first error and end a real change with announce,
 * so the change and its notification are committed or dropped together. writeRecord and writeNotes
 * lock the stored row and compare it with what the person was shown before they update it.
 * takeOthersChanges turns the notifications of other sessions back into changed books and
 * companies. Rows are looked up by nameKey of a name, not by the name as typed.
 */
#include "store/server_book_store.h"

#include "store/errors.h"
#include "store/server_connection.h"
#include "store/server_find.h"
#include "store/server_schema.h"
#include "store/statements.h"
#include "store/textkey.h"

namespace store {
namespace {

// Must stay a plain lower-case identifier: the connection puts it unquoted into LISTEN, where the
// server folds it to lower case, while pg_notify takes the text exactly as given. With a capital
// letter the two would name different channels and no notification would arrive.
const QString kChannel = QStringLiteral("wiku");
// What a notification's payload may hold (the server's limit is 8000 bytes).
constexpr qsizetype kMaxPayload = 7000;

// The list table decides whether a record exists for the person. Deleting removes only the list
// entry, so a row in the matching data table can outlive it.
const char* listTable(const RecordKey& key) {
  return key.kind() == RecordKind::Reference ? kRef : kRefCom;
}

const char* dataTable(const RecordKey& key) {
  return key.kind() == RecordKind::Reference ? kRefData : kRefComData;
}

// These are bound as $1 and $2, so their order has to match the placeholders of the
// serverKeyCondition used in the same statement.
ServerValues keyValues(const RecordKey& key) {
  if (key.kind() == RecordKind::Reference) return {nameKey(key.reference)};
  return {nameKey(key.reference), nameKey(key.contact)};
}

ServerValues keyValues(const QString& reference, const QString& contact = {}) {
  return keyValues(RecordKey{reference, contact});
}

// Readers take result column i as field i of the table, so the columns must be selected in exactly
// this order.
QString fieldList(const ServerTable& table) {
  return table.fields.join(", ");
}

// Null and an empty text are the same to the person: both show an empty field.
QString asShown(const std::optional<QString>& value) {
  return value.value_or(QString());
}

// Notes made by their first reading hold a single blank, which that reading told as empty.
QString notesAsShown(const QString& stored) {
  return stored == QLatin1String(" ") ? QString() : stored;
}

}  // namespace

ServerBookStore::ServerBookStore() : m_connection(std::make_unique<ServerConnection>()) {}

// Defined here because the header only declares ServerConnection, and the unique_ptr needs the
// complete type to delete it.
ServerBookStore::~ServerBookStore() = default;

int ServerBookStore::open(const QString& conninfo, const QString& password) {
  const int error = m_connection->open(conninfo, password, kChannel);
  // Takes the present count as the baseline, so that only reconnections after this open are told
  // as such.
  m_reconnectionsTold = m_connection->reconnections();
  return error;
}

bool ServerBookStore::neededPassword() const {
  return m_connection->neededPassword();
}

QString ServerBookStore::lastMessage() const {
  return m_connection->lastMessage();
}

int ServerBookStore::createTables() {
  return createServerTables(*m_connection);
}

bool ServerBookStore::isOpen() const {
  return m_connection->isOpen();
}

void ServerBookStore::close() {
  m_connection->close();
}

QString ServerBookStore::prepare() {
  return checkServerTables(*m_connection);
}

int ServerBookStore::inTransaction(const std::function<int()>& steps) {
  return inTransaction({}, steps);
}

// All reads see the data as it stood at the first of them, and a write among them is refused by
// the server. Inside a transaction already begun the mode has no effect, because begin then only
// sets a savepoint.
int ServerBookStore::asOneSnapshot(const std::function<int()>& reads) {
  return inTransaction(QStringLiteral("ISOLATION LEVEL REPEATABLE READ READ ONLY"), reads);
}

// Calls may nest: an inner one becomes a savepoint, so its failure undoes its own steps only, and
// the outer steps decide what to do with the error. A failed begin returns without a rollback,
// since no level was opened. The error of the failed step is the one returned.
int ServerBookStore::inTransaction(const QString& mode, const std::function<int()>& steps) {
  int error = m_connection->begin(mode);
  if (error == errNone) error = steps();
  if (error == errNone) return m_connection->commit();
  m_connection->rollback();
  return error;
}

// The payload reads "prefix list" or "prefix company NAME", the form takeOthersChanges splits
// again. The server delivers it only on commit, so a write that is rolled back tells nobody.
int ServerBookStore::announce(const Book& book, Change change, const QString& company) {
  QString payload = book.prefix() + (change == Change::List ? " list" : " company ") + company;
  // A name too long to be sent is told as a change of the whole list.
  if (payload.toUtf8().size() > kMaxPayload) payload = book.prefix() + " list";
  return m_connection->exec(QStringLiteral("SELECT pg_notify($1, $2)"), {kChannel, payload});
}

// Repeated notifications are folded, so each book or company appears once however often it was
// changed since the last call.
OthersChanges ServerBookStore::takeOthersChanges() {
  OthersChanges changes;
  for (const ServerNotice& notice : m_connection->takeNotices()) {
    // Splits at blanks, so a book's prefix must hold none. The company is everything from the
    // third part on and keeps its own blanks: "b company Smith and Sons" gives "b" and "Smith and
    // Sons".
    const QString book = notice.payload.section(' ', 0, 0);
    const QString kind = notice.payload.section(' ', 1, 1);
    if (kind == QLatin1String("list")) {
      if (!changes.lists.contains(book)) changes.lists << book;
    } else if (kind == QLatin1String("company")) {
      const std::pair<QString, QString> company{book, notice.payload.section(' ', 2)};
      if (!changes.companies.contains(company)) changes.companies << company;
    }
  }
  // Compared after takeNotices, which may itself reconnect. Notifications sent while the
  // connection was down are lost, so the caller learns through this flag that its lists of changes
  // may be incomplete. Storing the count makes it told once.
  if (m_connection->reconnections() != m_reconnectionsTold) {
    m_reconnectionsTold = m_connection->reconnections();
    changes.reconnected = true;
  }
  return changes;
}

int ServerBookStore::referenceNames(const Book& book, QStringList& names) {
  ServerRows rows;
  const int error = m_connection->exec(
      QStringLiteral("SELECT ref FROM %1 WHERE ref <> '' ORDER BY id").arg(book.table(kRef)), {},
      &rows);
  // Names are added to what the list already holds. After an error rows is empty, so the list
  // stays as it was.
  names.reserve(names.size() + rows.count());
  for (int i = 0; i < rows.count(); ++i) names << rows.text(i, 0);
  return error;
}

int ServerBookStore::contactNames(const Book& book, const QString& reference, QStringList& names) {
  // The condition is taken from the reference table although the contacts are read, because only
  // the reference part of the key is wanted: it then has one value to bind and matches all
  // contacts of that reference.
  const ServerTable table = serverTable(book, kRef);
  ServerRows rows;
  const int error =
      m_connection->exec(QStringLiteral("SELECT com FROM %1 WHERE %2 AND com <> '' ORDER BY id")
                             .arg(book.table(kRefCom), serverKeyCondition(table, 1)),
                         keyValues(reference), &rows);
  for (int i = 0; i < rows.count(); ++i) names << rows.text(i, 0);
  return error;
}

QList<int> ServerBookStore::fieldsWithoutColumn(const Book& book, RecordKind kind) {
  // Unquoted table names are stored in lower case by the server, so the name must be lowered to be
  // found among its columns.
  const QString table =
      book.table(kind == RecordKind::Reference ? kRefData : kRefComData).toLower();
  QHash<QString, QSet<QString>> tables;
  readServerColumns(*m_connection, tables, table);
  const QSet<QString> present = tables.value(table);
  QList<int> missing;
  // No columns at all means the table was not found or could not be read. That is told as nothing
  // missing, rather than as every field missing.
  if (present.isEmpty()) return missing;
  const QStringList& columns = columnsOf(kind);
  for (int i = 0; i < columns.size(); ++i)
    if (!present.contains(columns[i])) missing << i;
  return missing;
}

int ServerBookStore::readRecord(const Book& book, const RecordKey& key, RecordFields& fields) {
  const ServerTable table = serverTable(book, dataTable(key));
  // Starts with found false and one null for each field, so the values can be indexed even when no
  // row exists. A missing record is not an error: errNone comes back with found still false.
  fields = {false, QList<std::optional<QString>>(table.fields.size())};
  ServerRows rows;
  const int error =
      m_connection->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                             .arg(fieldList(table), table.name, serverKeyCondition(table, 1)),
                         keyValues(key), &rows);
  if (error != errNone || rows.count() == 0) return error;
  fields.found = true;
  for (int i = 0; i < table.fields.size(); ++i) fields.values[i] = rows.value(0, i);
  return errNone;
}

// Merges field by field: edits that meet no conflict are stored even when others in the same call
// do conflict. Locks on the list entry and the data row keep the comparison valid until the
// commit.
WriteResult ServerBookStore::writeRecord(const Book& book, const RecordKey& key,
                                         const QList<FieldEdit>& edits) {
  const ServerTable list = serverTable(book, listTable(key));
  const ServerTable data = serverTable(book, dataTable(key));
  QList<FieldEdit> changed;
  // Edits that leave the field as it was shown are dropped first, and so are field numbers outside
  // the table. With none left, the server is not asked at all.
  for (const FieldEdit& edit : edits)
    if (edit.field >= 0 && edit.field < data.fields.size() && edit.text != asShown(edit.shown))
      changed << edit;
  if (changed.isEmpty()) return {};

  WriteResult result;
  const int error = inTransaction([&]() -> int {
    // The list entry is held until the end, so a delete by another waits for this write.
    ServerRows listed;
    int error = m_connection->exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR SHARE")
                                       .arg(list.name, serverKeyCondition(list, 1)),
                                   keyValues(key), &listed);
    if (error == errNone && listed.count() == 0) {
      result.outcome = WriteResult::Outcome::Gone;
      return error;
    }
    ServerRows row;
    if (error == errNone)
      error = m_connection->exec(QStringLiteral("SELECT id, %1 FROM %2 WHERE %3 FOR UPDATE")
                                     .arg(fieldList(data), data.name, serverKeyCondition(data, 1)),
                                 keyValues(key), &row);
    // A listed record without a data row is not written, as in the file.
    if (error != errNone || row.count() == 0) return error;

    QStringList assignments;
    // The id is bound as $1, which leaves $2 onwards for the changed fields.
    ServerValues values{QString::number(row.number(0, 0))};
    result.current = QList<std::optional<QString>>(data.fields.size());
    // Column 0 is the id, so field i stands in column i + 1.
    for (int i = 0; i < data.fields.size(); ++i) result.current[i] = row.value(0, 1 + i);
    for (const FieldEdit& edit : changed) {
      // Three cases, in this order. The new text is already stored, perhaps by another person:
      // nothing to do. The stored text differs from the one shown: a conflict, left untouched.
      // Otherwise it is written. Shown "A", edited to "B": stored "B" is skipped, stored "C"
      // conflicts, stored "A" becomes "B".
      const QString stored = asShown(result.current[edit.field]);
      if (stored == edit.text) continue;
      if (stored != asShown(edit.shown)) {
        result.conflictingFields << edit.field;
        continue;
      }
      values << edit.text;
      // The size is taken after the append, so it is the number of the value just added: the first
      // changed field gets $2, the second $3.
      assignments << QStringLiteral("%1 = $%2").arg(data.fields[edit.field]).arg(values.size());
      result.current[edit.field] = edit.text;
    }
    if (!result.conflictingFields.isEmpty()) result.outcome = WriteResult::Outcome::Conflict;
    if (assignments.isEmpty()) return errNone;
    error = m_connection->exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE id = $1").arg(data.name, assignments.join(", ")),
        values);
    if (error == errNone) error = announce(book, Change::Company, key.reference);
    return error;
  });
  if (error != errNone) return WriteResult::refused(error);
  // The current values go back only with a conflict, where they show the row as it stands after
  // this write, the stored edits included.
  if (result.outcome != WriteResult::Outcome::Conflict) result.current.clear();
  return result;
}

// The list insert has no ON CONFLICT, so a name whose key is already listed fails there and the
// whole addition is rolled back.
int ServerBookStore::addReference(const Book& book, const QString& name) {
  const ServerValues values{name, nameKey(name)};
  return inTransaction([&] {
    int error = m_connection->exec(
        QStringLiteral("INSERT INTO %1 (ref, refkey) VALUES ($1, $2)").arg(book.table(kRef)),
        values);
    // Data kept from a deleted entry of that name comes back with it.
    if (error == errNone)
      error = m_connection->exec(
          QStringLiteral("INSERT INTO %1 (ref, refkey) VALUES ($1, $2) ON CONFLICT DO NOTHING")
              .arg(book.table(kRefData)),
          values);
    if (error == errNone) error = announce(book, Change::List);
    return error;
  });
}

// Both tables take the same four values. Only the data insert tolerates an existing row, which a
// contact deleted earlier may have left; the tolerance has to be in the statement, since an error
// would abort the whole transaction.
int ServerBookStore::addContact(const Book& book, const QString& reference, const QString& name) {
  const ServerValues values{reference, name, nameKey(reference), nameKey(name)};
  const QString insert =
      QStringLiteral("INSERT INTO %1 (ref, com, refkey, comkey) VALUES ($1, $2, $3, $4)");
  return inTransaction([&] {
    int error = m_connection->exec(insert.arg(book.table(kRefCom)), values);
    if (error == errNone)
      error = m_connection->exec(
          insert.arg(book.table(kRefComData)) + QStringLiteral(" ON CONFLICT DO NOTHING"), values);
    if (error == errNone) error = announce(book, Change::Company, reference);
    return error;
  });
}

int ServerBookStore::deleteReference(const Book& book, const QString& name) {
  const ServerTable list = serverTable(book, kRef);
  return inTransaction([&] {
    ServerRows deleted;
    int error = m_connection->exec(QStringLiteral("DELETE FROM %1 WHERE %2 RETURNING id")
                                       .arg(list.name, serverKeyCondition(list, 1)),
                                   keyValues(name), &deleted);
    // RETURNING gives one row for each deleted entry. None means the entry was already gone, and
    // the error then rolls back before anything is announced.
    if (error == errNone && deleted.count() == 0) error = errNoCurrentRecord;
    if (error == errNone) error = announce(book, Change::List);
    return error;
  });
}

int ServerBookStore::deleteContact(const Book& book, const QString& reference,
                                   const QString& name) {
  const ServerTable list = serverTable(book, kRefCom);
  return inTransaction([&] {
    ServerRows deleted;
    int error = m_connection->exec(QStringLiteral("DELETE FROM %1 WHERE %2 RETURNING id")
                                       .arg(list.name, serverKeyCondition(list, 1)),
                                   keyValues(reference, name), &deleted);
    if (error == errNone && deleted.count() == 0) error = errNoCurrentRecord;
    // Told as a change of the company the contact belongs to, not of the list of references.
    if (error == errNone) error = announce(book, Change::Company, reference);
    return error;
  });
}

// Reading makes the notes row when there is none, because writeNotes only updates a row and fails
// with errNoCurrentRecord without one.
int ServerBookStore::readNotes(const Book& book, const QString& reference, Notes& notes) {
  notes = {};
  const ServerTable table = serverTable(book, kRefMemo);
  const QString select =
      QStringLiteral("SELECT ref15 FROM %1 WHERE %2").arg(table.name, serverKeyCondition(table, 1));
  ServerRows rows;
  int error = m_connection->exec(select, keyValues(reference), &rows);
  if (error != errNone) return error;
  if (rows.count() > 0) {
    notes.text = rows.text(0, 0);
    return errNone;
  }
  // Notes that cannot be made now (a login that may only read) are made at a later reading.
  ServerRows made;
  m_connection->exec(QStringLiteral("INSERT INTO %1 (ref, refkey, ref15) VALUES ($1, $2, ' ') "
                                    "ON CONFLICT DO NOTHING RETURNING id")
                         .arg(table.name),
                     {reference, nameKey(reference)}, &made);
  // With ON CONFLICT DO NOTHING a row is returned only when this very insert made it.
  notes.created = made.count() > 0;
  // Another person made them a moment ago: theirs are read.
  if (!notes.created && m_connection->exec(select, keyValues(reference), &rows) == errNone &&
      rows.count() > 0)
    notes.text = rows.text(0, 0);
  else
    notes.created = true;
  return errNone;
}

// All or nothing, as the notes are a single text. The row lock is held from the comparison to the
// commit, so nobody can change the notes in between.
WriteResult ServerBookStore::writeNotes(const Book& book, const QString& reference,
                                        const QString& shown, const QString& text) {
  const ServerTable list = serverTable(book, kRef);
  const ServerTable table = serverTable(book, kRefMemo);
  WriteResult result;
  const int error = inTransaction([&]() -> int {
    ServerRows row;
    int error = m_connection->exec(QStringLiteral("SELECT id, ref15 FROM %1 WHERE %2 FOR UPDATE")
                                       .arg(table.name, serverKeyCondition(table, 1)),
                                   keyValues(reference), &row);
    if (error == errNone && row.count() == 0) error = errNoCurrentRecord;
    ServerRows listed;
    if (error == errNone)
      error = m_connection->exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR SHARE")
                                     .arg(list.name, serverKeyCondition(list, 1)),
                                 keyValues(reference), &listed);
    if (error != errNone) return error;
    if (listed.count() == 0) {
      result.outcome = WriteResult::Outcome::Gone;
      return errNone;
    }
    const QString stored = row.text(0, 1);
    if (stored == text) return errNone;
    // Both sides are compared as shown: a stored single blank and an empty shown text count as
    // equal, so the first real text is written without a conflict.
    if (notesAsShown(stored) != notesAsShown(shown)) {
      result.outcome = WriteResult::Outcome::Conflict;
      result.current = {stored};
      return errNone;
    }
    error =
        m_connection->exec(QStringLiteral("UPDATE %1 SET ref15 = $2 WHERE id = $1").arg(table.name),
                           {row.text(0, 0), text});
    if (error == errNone) error = announce(book, Change::Company, reference);
    return error;
  });
  if (error != errNone) return WriteResult::refused(error);
  return result;
}

std::unique_ptr<Finder> ServerBookStore::makeFinder() {
  return std::make_unique<ServerFinder>(*m_connection, m_findBroughtIn);
}

}  // namespace store
