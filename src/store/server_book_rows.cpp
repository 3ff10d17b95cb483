// The server's rows for the outputs, whole books, what the deletes left behind, and each
// database user's own settings.
#include <QCollator>
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "store/book_rows.h"
#include "store/errors.h"
#include "store/leftovers.h"
#include "store/listed_book.h"
#include "store/schema.h"
#include "store/server_book_store.h"
#include "store/server_connection.h"
#include "store/server_schema.h"
#include "store/statements.h"
#include "store/textkey.h"

namespace store {
namespace {

// Whole books are read this many rows at a time, so that memory stays that of a few rows.
constexpr int kBatchRows = 5000;

// Sorts TEXTS' indexes as the file's joins order: no value first, then the locale's text
// order, texts the locale holds equal by their bytes.
std::vector<int> localeOrder(const QList<std::optional<QString>>& texts) {
  QCollator collator;
  std::vector<QByteArray> bytes;
  bytes.reserve(size_t(texts.size()));
  // Made once up front, as the sort compares each text many times. A missing value's entry is a
  // filler that the comparison does not reach.
  for (const std::optional<QString>& text : texts) bytes.push_back(text ? text->toUtf8() : "");
  std::vector<int> order(size_t(texts.size()));
  std::iota(order.begin(), order.end(), 0);
  // For "b", no value and "a" the result is 1, 2, 0. The sort is stable, so identical texts keep
  // the order the query gave them.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    // True only when A lacks a value and B has one. Two missing values count as equal, which keeps
    // the ordering consistent for the sort.
    if (!texts[a] || !texts[b]) return !texts[a] && texts[b];
    const int compared = collator.compare(*texts[a], *texts[b]);
    if (compared != 0) return compared < 0;
    return bytes[size_t(a)] < bytes[size_t(b)];
  });
  return order;
}

// Every row of TABLE in the order it was added.
int readRows(ServerConnection& connection, const ServerTable& table, QList<BookRow>& out) {
  QStringList columns = QStringList{"id"} + table.names + table.fields;
  ServerRows rows;
  const int error = connection.exec(
      QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columns.join(", "), table.name), {},
      &rows);
  // Column 0 is the id and the names follow it, so the fields start at 2 in a table with one name
  // column and at 3 in one with two.
  const int first = 1 + int(table.names.size());
  for (int i = 0; i < rows.count(); ++i) {
    BookRow row;
    row.rowid = rows.number(i, 0);
    row.ref = rows.text(i, 1);
    if (table.names.size() > 1) row.com = rows.text(i, 2);
    for (int f = 0; f < table.fields.size(); ++f) row.fields << rows.text(i, first + f);
    out.append(std::move(row));
  }
  return error;
}

// Writes the ids as a PostgreSQL array literal, 3 and 7 as {3,7}, so that a list of any length
// takes a single parameter.
QString idArray(const QList<qlonglong>& ids) {
  QStringList texts;
  for (const qlonglong id : ids) texts << QString::number(id);
  return '{' + texts.join(',') + '}';
}

// Entry i belongs to member i of membersOf, and writeSettings counts to 4 over both: a new setting
// has to be added in all three places.
const QString kSettingsColumns[] = {"wikulanguage", "wikusource", "wikuleft", "wikutop"};

// The settings' members in the order of kSettingsColumns.
template <typename Settings>
auto membersOf(Settings& settings) {
  // Pointers let readSettings fill the members in a loop. With const settings, as in
  // writeSettings, they point to const values.
  return std::array{&settings.language, &settings.activeBook, &settings.left, &settings.top};
}

}  // namespace

int ServerBookStore::mailingAddresses(const Book& book, QStringList& addresses) {
  ServerRows rows;
  // The inner joins leave out contacts whose company is no longer listed, and those without a data
  // row. There is no ORDER BY: localeOrder sorts the result here, by this program's locale and not
  // the server's collation.
  const int error =
      m_connection->exec(QStringLiteral("SELECT d.ref13 FROM %1 r JOIN %2 c ON c.refkey = r.refkey "
                                        "JOIN %3 d ON d.refkey = c.refkey AND d.comkey = c.comkey")
                             .arg(book.table(kRef), book.table(kRefCom), book.table(kRefComData)),
                         {}, &rows);
  QList<std::optional<QString>> texts;
  for (int i = 0; i < rows.count(); ++i) texts << rows.value(i, 0);
  // A missing address is added as an empty text, and repeated ones are kept, so the list gets one
  // entry per row.
  for (const int i : localeOrder(texts)) addresses << texts[i].value_or(QString());
  return error;
}

int ServerBookStore::postalAddresses(QList<PostalAddress>& addresses) {
  ServerRows rows;
  // Reads the clientes book whichever book is in use. The order of the columns has to match the
  // order of PostalAddress's members, which are filled by position below.
  const int error = m_connection->exec(
      QStringLiteral("SELECT d.ref, d.ref1, d.ref2, d.ref3, d.ref4, d.ref5, d.ref6 "
                     "FROM clientesRef r JOIN clientesRefData d ON d.refkey = r.refkey"),
      {}, &rows);
  QList<std::optional<QString>> names;
  for (int i = 0; i < rows.count(); ++i) names << rows.value(i, 0);
  for (const int i : localeOrder(names)) {
    addresses.append({rows.text(i, 0), rows.text(i, 1), rows.text(i, 2), rows.text(i, 3),
                      rows.text(i, 4), rows.text(i, 5), rows.text(i, 6)});
  }
  return error;
}

// One query joins each listed company to its data and its contacts to theirs, in the list's
// order, read through a cursor a batch at a time; a company's rows follow each other.
int ServerBookStore::forEachListedCompany(const Book& book,
                                          const std::function<bool(const CompanyTexts&)>& visit) {
  const ServerTable data = serverTable(book, kRefData);
  const ServerTable contactData = serverTable(book, kRefComData);
  QStringList columns{"r.id", "r.ref"};
  for (const QString& field : data.fields) columns << "d." + field;
  columns << "c.com";
  for (const QString& field : contactData.fields) columns << "cd." + field;
  // The left joins keep a company that has no data or no contacts, with nulls in those columns.
  // Ordering by r.id first puts a company's rows side by side, which the grouping below relies on.
  const QString query =
      QStringLiteral(
          "DECLARE wiku_companies NO SCROLL CURSOR FOR SELECT %1 FROM %2 r "
          "LEFT JOIN %3 d ON d.refkey = r.refkey LEFT JOIN %4 c ON c.refkey = r.refkey "
          "LEFT JOIN %5 cd ON cd.refkey = c.refkey AND cd.comkey = c.comkey ORDER BY r.id, c.id")
          .arg(columns.join(", "), book.table(kRef), data.name, book.table(kRefCom),
               contactData.name);
  const int companyWidth = int(data.fields.size());
  const int contactWidth = int(contactData.fields.size());
  // The columns are id, ref, the company's fields, com and the contact's fields. With 3 company
  // fields, com is column 5 and the contact's fields start at 6.
  const int comColumn = 2 + companyWidth;

  // The rows of the company at hand, which may reach over batches: those are held meanwhile.
  std::vector<std::pair<ServerRows, int>> companyRows;
  std::vector<QByteArrayView> companyFields(static_cast<size_t>(companyWidth));
  std::vector<QByteArrayView> contactFields;
  std::vector<ContactTexts> contacts;
  bool goOn = true;
  const auto visitCompany = [&] {
    // The company's own columns repeat on each of its rows, so the first row is enough for them.
    const auto& [first, at] = companyRows.front();
    for (int f = 0; f < companyWidth; ++f) companyFields[size_t(f)] = first.utf8(at, 2 + f);
    contacts.clear();
    contactFields.resize(0);
    // All fields are gathered before any span is made, since a growing vector may move its
    // contents and leave earlier spans dangling. Both loops skip the same rows, so contact i
    // starts at i * contactWidth: with 4 fields, contact 2 starts at 8.
    for (const auto& [rows, row] : companyRows) {
      // A company without contacts has a single row, in which the left join leaves com null.
      if (rows.isNull(row, comColumn)) continue;
      for (int f = 0; f < contactWidth; ++f)
        contactFields.push_back(rows.utf8(row, comColumn + 1 + f));
    }
    for (const auto& [rows, row] : companyRows) {
      if (rows.isNull(row, comColumn)) continue;
      const size_t i = contacts.size();
      contacts.push_back({rows.utf8(row, comColumn),
                          std::span<const QByteArrayView>(contactFields)
                              .subspan(i * size_t(contactWidth), size_t(contactWidth))});
    }
    // What the visitor gets are views into the held rows, gone once companyRows is cleared: it
    // must copy what it wants to keep. Returning false ends the walk.
    goOn = visit({first.utf8(at, 1), companyFields, contacts});
    companyRows.clear();
  };

  // A cursor declared without HOLD lives only as long as its transaction, so the declaration, the
  // fetches and the close share one.
  return inTransaction([&] {
    int error = m_connection->exec(query);
    while (error == errNone && goOn) {
      ServerRows batch;
      error = m_connection->exec(QStringLiteral("FETCH %1 FROM wiku_companies").arg(kBatchRows), {},
                                 &batch);
      if (error != errNone || batch.count() == 0) break;
      for (int row = 0; row < batch.count() && goOn; ++row) {
        // A change of id shows that the company at hand is complete. For ids 7, 7, 9 the row of 9
        // triggers the visit of 7. Comparing ids, not names, keeps two list rows apart even if
        // their names are equal.
        if (!companyRows.empty() &&
            companyRows.front().first.utf8(companyRows.front().second, 0) != batch.utf8(row, 0))
          visitCompany();
        if (goOn) companyRows.emplace_back(batch, row);
      }
    }
    // The last company has no row after it to trigger its visit.
    if (error == errNone && goOn && !companyRows.empty()) visitCompany();
    // A visitor that stops early is no error: the cursor is closed and the result is errNone as
    // usual.
    if (error == errNone) error = m_connection->exec(QStringLiteral("CLOSE wiku_companies"));
    return error;
  });
}

int ServerBookStore::listedCompanies(const Book& book, QList<CompanyRecord>& companies) {
  // The qualifier is needed: inside the class, the plain name would find this method and not the
  // free function.
  return store::listedCompanies(*this, book, companies);
}

int ServerBookStore::readBookRows(const Book& book, BookRows& rows) {
  // Emptied first because readRows appends. After an error ROWS may be filled only in part, so
  // callers have to look at the result before using it.
  rows = {};
  int error = readRows(*m_connection, serverTable(book, kRef), rows.refs);
  if (error == errNone) error = readRows(*m_connection, serverTable(book, kRefData), rows.refData);
  if (error == errNone) error = readRows(*m_connection, serverTable(book, kRefCom), rows.refCom);
  if (error == errNone)
    error = readRows(*m_connection, serverTable(book, kRefComData), rows.refComData);
  if (error == errNone) error = readRows(*m_connection, serverTable(book, kRefMemo), rows.refMemo);
  return error;
}

int ServerBookStore::findLeftovers(const Book& book, Leftovers& found) {
  BookRows rows;
  const int error = readBookRows(book, rows);
  // A failed read gives no leftovers at all, rather than conclusions drawn from tables read only
  // in part.
  found = error == errNone ? store::findLeftovers(rows) : Leftovers{};
  return error;
}

int ServerBookStore::undeleteCompany(const Book& book, const Leftovers& found, const QString& name,
                                     QString& restoredName) {
  const CompanyRecord* company = deletedCompany(found, name);
  if (!company) return errNoCurrentRecord;
  // Set before the name is added, in the spelling found among the leftovers, so it is filled in
  // even when adding fails.
  restoredName = company->name;
  // Its data row is kept, or made when only notes or contacts were left.
  return addReference(book, company->name);
}

int ServerBookStore::undeleteContact(const Book& book, const Leftovers& found,
                                     const QString& company, const QString& contact,
                                     QString& restoredName) {
  const DeletedContact* deleted = deletedContact(found, company, contact);
  if (!deleted) return errNoCurrentRecord;
  restoredName = deleted->contact.name;
  // Both names are taken from the deleted contact that was found, not from the arguments.
  return addContact(book, deleted->company, deleted->contact.name);
}

int ServerBookStore::purgeLeftovers(const Book& book, const Leftovers& found) {
  const char* const suffixes[] = {kRef, kRefData, kRefCom, kRefComData, kRefMemo};
  QStringList tables;
  for (const char* suffix : suffixes) tables << book.table(suffix);
  return inTransaction([&] {
    // Others may have added a name again since FOUND was read, listing its kept rows anew:
    // with their writes held off, only what is still left over goes.
    int error = m_connection->exec(
        QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tables.join(", ")));
    Leftovers now;
    if (error == errNone) error = findLeftovers(book, now);
    const Leftovers still = stillLeftOver(found, now);
    const std::pair<const char*, const QList<qlonglong>*> rows[] = {
        {kRefData, &still.refData},
        {kRefCom, &still.refCom},
        {kRefComData, &still.refComData},
        {kRefMemo, &still.refMemo}};
    for (const auto& [suffix, ids] : rows) {
      // After a failed lock or read the loop does nothing, and the first failed delete stops the
      // ones after it.
      if (error == errNone && !ids->isEmpty())
        error = m_connection->exec(
            QStringLiteral("DELETE FROM %1 WHERE id = ANY($1::bigint[])").arg(book.table(suffix)),
            {idArray(*ids)});
    }
    return error;
  });
}

int ServerBookStore::readSettings(PersonalSettings& settings) {
  ServerRows rows;
  QStringList columns(std::begin(kSettingsColumns), std::end(kSettingsColumns));
  const int error =
      m_connection->exec(QStringLiteral("SELECT %1 FROM abcSystem WHERE wikuuser = session_user")
                             .arg(columns.join(", ")),
                         {}, &rows);
  // A column without a value leaves its member as it was. A user who has no row yet skips the loop
  // and gets the defaults below.
  for (int i = 0; rows.count() > 0 && i < columns.size(); ++i)
    if (!rows.isNull(0, i)) *membersOf(settings)[size_t(i)] = rows.text(0, i);
  // A person starts where a new file starts: the place and the book a new file holds. The
  // language stays unset, so that the chooser asks.
  if (error == errNone && !settings.left) settings.left = QString::number(kDefaultWindowLeft);
  if (error == errNone && !settings.top) settings.top = QString::number(kDefaultWindowTop);
  if (error == errNone && !settings.activeBook) settings.activeBook = QStringLiteral("clientes");
  return error;
}

// One row per database user, so that one person's book or language is nobody else's.
int ServerBookStore::writeSettings(const PersonalSettings& settings) {
  // The stored settings come with the defaults filled in, so a value equal to the default is not
  // written for a user who has none stored; reading it later gives the same result.
  PersonalSettings stored;
  int error = readSettings(stored);
  if (error != errNone) return error;
  QStringList columns, marks, updates;
  ServerValues values;
  for (int i = 0; i < 4; ++i) {
    const std::optional<QString>& value = *membersOf(settings)[size_t(i)];
    // An unset member means "leave it as it is", so this method cannot clear a stored value.
    if (!value || value == *membersOf(stored)[size_t(i)]) continue;
    values << *value;
    columns << kSettingsColumns[i];
    marks << QStringLiteral("$%1").arg(values.size());
    updates << QStringLiteral("%1 = EXCLUDED.%1").arg(kSettingsColumns[i]);
  }
  // Without this, the statement would have empty column and value lists, which is no valid SQL.
  if (values.isEmpty()) return errNone;
  // If only left has changed, this inserts wikuleft with $1 or, when the user already has a row,
  // sets wikuleft = EXCLUDED.wikuleft; columns not named keep their stored values. The insert does
  // not name wikuuser, so the table itself has to supply it.
  return m_connection->exec(QStringLiteral("INSERT INTO abcSystem (%1) VALUES (%2) "
                                           "ON CONFLICT (wikuuser) DO UPDATE SET %3")
                                .arg(columns.join(", "), marks.join(", "), updates.join(", ")),
                            values);
}

}  // namespace store
