// Whole books written at once on the server (imports, a file's books moved there): rows sent
// many to a statement, so that a book of 100,000 companies is not 100,000 round trips.
#include "store/errors.h"
#include "store/server_book_store.h"
#include "store/server_connection.h"
#include "store/server_schema.h"
#include "store/statements.h"
#include "store/textkey.h"

namespace store {
namespace {

// Rows per statement: a few hundred keep each statement's values far below the server's limit
// of 65,535 parameters.
constexpr int kBatch = 200;

std::optional<QString> valueOf(const QString& text) {
  if (text.isEmpty()) return std::nullopt;  // an empty field is stored as no value
  return text;
}

// Collects rows for one INSERT and sends them KBATCH at a time.
class RowInserter {
 public:
  RowInserter(ServerConnection& connection, const QString& table, const QStringList& columns)
      : m_connection(connection), m_table(table), m_columns(columns) {}

  int add(const ServerValues& row) {
    QStringList marks;
    for (int i = 0; i < row.size(); ++i)
      marks << QStringLiteral("$%1").arg(m_values.size() + i + 1);
    m_rows << "(" + marks.join(", ") + ")";
    m_values << row;
    return m_rows.size() >= kBatch ? flush() : errNone;
  }

  int flush() {
    if (m_rows.isEmpty()) return errNone;
    const int error = m_connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                            .arg(m_table, m_columns.join(", "), m_rows.join(", ")),
                                        m_values);
    m_rows.clear();
    m_values.clear();
    return error;
  }

 private:
  ServerConnection& m_connection;
  QString m_table;
  QStringList m_columns;
  QStringList m_rows;
  ServerValues m_values;
};

ServerValues names(const BookRecord& record, bool isContact) {
  ServerValues values{record.ref};
  if (isContact) values << record.com;
  values << nameKey(record.ref);
  if (isContact) values << nameKey(record.com);
  return values;
}

}  // namespace

int ServerBookStore::writeRecords(const Book& book, const std::deque<BookRecord>& companies,
                                  const std::deque<BookRecord>& contacts) {
  int error = errNone;
  const auto write = [&](const std::deque<BookRecord>& records, const char* listSuffix,
                         const char* dataSuffix, bool isContact) {
    const ServerTable list = serverTable(book, listSuffix);
    const ServerTable data = serverTable(book, dataSuffix);
    RowInserter addList(*m_connection, list.name, list.names + list.keys);
    RowInserter addData(*m_connection, data.name, data.names + data.keys + data.fields);
    QStringList assignments;
    for (int i = 0; i < data.fields.size(); ++i)
      assignments << QStringLiteral("%1 = $%2").arg(data.fields[i]).arg(i + 2);
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE id = $1").arg(data.name, assignments.join(", "));
    for (size_t i = 0; error == errNone && i < records.size(); ++i) {
      const BookRecord& record = records[i];
      if (record.addListRow) error = addList.add(names(record, isContact));
      if (error != errNone || !record.dirty) continue;
      ServerValues fields;
      for (int f = 0; f < data.fields.size(); ++f) fields << valueOf(record.fields.value(f));
      if (record.dataRow != 0)
        error = m_connection->exec(update, ServerValues{QString::number(record.dataRow)} + fields);
      else
        error = addData.add(names(record, isContact) + fields);
    }
    if (error == errNone) error = addList.flush();
    if (error == errNone) error = addData.flush();
  };
  write(companies, kRef, kRefData, false);
  if (error == errNone) {
    const ServerTable notes = serverTable(book, kRefMemo);
    RowInserter addNotes(*m_connection, notes.name, notes.names + notes.keys + notes.fields);
    const QString update = QStringLiteral("UPDATE %1 SET ref15 = $2 WHERE id = $1").arg(notes.name);
    for (size_t i = 0; error == errNone && i < companies.size(); ++i) {
      const BookRecord& company = companies[i];
      if (!company.notesDirty) continue;
      if (company.notesRow != 0)
        error = m_connection->exec(update, {QString::number(company.notesRow), company.notes});
      else
        error = addNotes.add(names(company, false) + ServerValues{company.notes});
    }
    if (error == errNone) error = addNotes.flush();
  }
  if (error == errNone) write(contacts, kRefCom, kRefComData, true);
  // The others read the book again: what changed is too much to name company by company.
  if (error == errNone) error = announce(book, Change::List);
  return error;
}

}  // namespace store
