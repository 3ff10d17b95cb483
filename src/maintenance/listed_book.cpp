#include "maintenance/listed_book.h"

#include <QHash>
#include <QSet>
#include <vector>

#include "store/errors.h"
#include "store/query.h"

namespace maintenance {
namespace {

// The texts of a table's rows, WIDTH to a row, one after another in one buffer: a whole book
// in a few allocations. Views into it hold once every row is in.
class TextTable {
 public:
  explicit TextTable(qsizetype width) : m_width(width) {}

  // Appends TEXT, read as Qt reads UTF-8 when it is not valid UTF-8.
  void append(QByteArrayView text) {
    if (text.isValidUtf8())
      m_bytes += text;
    else
      m_bytes += QString::fromUtf8(text).toUtf8();
    m_ends.push_back(m_bytes.size());
  }
  // Appends the key of the name TEXT.
  void appendKey(QByteArrayView name) {
    appendNameKey(m_bytes, name);
    m_ends.push_back(m_bytes.size());
  }
  // Appends the key of the contact COM of company REF.
  void appendKey(QByteArrayView ref, QByteArrayView com) {
    appendNameKey(m_bytes, ref);
    m_bytes += '\0';
    appendKey(com);
  }

  qsizetype rows() const { return qsizetype(m_ends.size()) / m_width; }
  QByteArrayView at(qsizetype row, qsizetype column = 0) const {
    const qsizetype index = row * m_width + column;
    const qsizetype start = index == 0 ? 0 : m_ends[index - 1];
    return QByteArrayView(m_bytes.constData() + start, m_ends[index] - start);
  }
  void copyRow(qsizetype row, QByteArrayView* to) const {
    for (qsizetype column = 0; column < m_width; ++column) to[column] = at(row, column);
  }

 private:
  qsizetype m_width;
  QByteArray m_bytes;
  std::vector<qsizetype> m_ends;
};

// Runs SQL and calls ON_ROW with each row.
template <typename OnRow>
int eachRow(store::Database& database, const QString& sql, OnRow onRow) {
  store::Query query(database, sql);
  int error = query.exec();
  for (; error == store::errNone && query.hasRow(); error = query.next())
    if (!onRow(query)) break;
  return error;
}

// The rows of TABLE with names, in row order: the name columns, then FIELDS.
QString namedRows(const QString& table, bool hasCom, const QStringList& fields = {}) {
  const QStringList names = hasCom ? QStringList{"ref", "com"} : QStringList{"ref"};
  const QString where = hasCom ? "ref IS NOT NULL AND com IS NOT NULL" : "ref IS NOT NULL";
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
      .arg((names + fields).join(", "), table, where);
}

// A company by its key: its data row and its chain of listed contacts (-1: none).
struct CompanyLinks {
  qsizetype dataRow = -1;
  qsizetype firstContact = -1;
  qsizetype lastContact = -1;
  bool listed = false;
};

}  // namespace

int forEachListedCompany(store::Database& database, const store::Book& book,
                         const std::function<bool(const CompanyTexts&)>& visit) {
  const QStringList& companyFields = store::referenceColumns();
  const QStringList& contactFields = store::contactColumns();
  const qsizetype companyWidth = companyFields.size();
  const qsizetype contactWidth = contactFields.size();

  TextTable companyData(companyWidth), companyDataKeys(1);
  int error = eachRow(database, namedRows(book.table(store::kRefData), false, companyFields),
                      [&](const store::Query& row) {
                        companyDataKeys.appendKey(row.utf8(0));
                        for (int i = 0; i < companyWidth; ++i) companyData.append(row.utf8(1 + i));
                        return true;
                      });
  TextTable contactData(contactWidth), contactDataKeys(1);
  if (error == store::errNone)
    error = eachRow(database, namedRows(book.table(store::kRefComData), true, contactFields),
                    [&](const store::Query& row) {
                      contactDataKeys.appendKey(row.utf8(0), row.utf8(1));
                      for (int i = 0; i < contactWidth; ++i) contactData.append(row.utf8(2 + i));
                      return true;
                    });
  // The contact list: each row's name, its key and its company's key.
  TextTable contacts(1), contactKeys(1), contactCompanyKeys(1);
  if (error == store::errNone)
    error = eachRow(database, namedRows(book.table(store::kRefCom), true),
                    [&](const store::Query& row) {
                      contacts.append(row.utf8(1));
                      contactKeys.appendKey(row.utf8(0), row.utf8(1));
                      contactCompanyKeys.appendKey(row.utf8(0));
                      return true;
                    });
  if (error != store::errNone) return error;

  QHash<QByteArrayView, CompanyLinks> companies;
  companies.reserve(companyData.rows());
  for (qsizetype row = 0; row < companyData.rows(); ++row) {
    CompanyLinks& links = companies[companyDataKeys.at(row)];
    if (links.dataRow < 0) links.dataRow = row;
  }
  QHash<QByteArrayView, qsizetype> contactDataRow;
  contactDataRow.reserve(contactData.rows());
  for (qsizetype row = 0; row < contactData.rows(); ++row) {
    const QByteArrayView key = contactDataKeys.at(row);
    if (!contactDataRow.contains(key)) contactDataRow.insert(key, row);
  }
  // Each company's contacts chained in list order, a contact listed twice once.
  std::vector<qsizetype> nextContact(contacts.rows(), -1);
  QSet<QByteArrayView> listedContacts;
  listedContacts.reserve(contacts.rows());
  for (qsizetype row = 0; row < contacts.rows(); ++row) {
    const qsizetype before = listedContacts.size();
    listedContacts.insert(contactKeys.at(row));
    if (listedContacts.size() == before) continue;
    CompanyLinks& links = companies[contactCompanyKeys.at(row)];
    (links.lastContact < 0 ? links.firstContact : nextContact[links.lastContact]) = row;
    links.lastContact = row;
  }

  // The reference list, read as it is visited.
  const std::vector<QByteArrayView> noFields(std::max(companyWidth, contactWidth));
  std::vector<QByteArrayView> fields(companyWidth), fieldsOfContacts;
  std::vector<ContactTexts> listed;
  QSet<QByteArray> listedWithoutRows;
  QByteArray key, repaired;
  return eachRow(database, namedRows(book.table(store::kRef), false), [&](const store::Query& row) {
    QByteArrayView name = row.utf8(0);
    if (!name.isValidUtf8()) name = repaired = QString::fromUtf8(name).toUtf8();
    key.resize(0);
    appendNameKey(key, name);
    const auto found = companies.find(key);
    if (found == companies.end()) {
      // Listed, but without data or contacts.
      if (listedWithoutRows.contains(key)) return true;
      listedWithoutRows.insert(key);
      return visit({name, std::span(noFields).first(companyWidth), {}});
    }
    if (found->listed) return true;
    found->listed = true;
    if (found->dataRow >= 0) companyData.copyRow(found->dataRow, fields.data());
    listed.clear();
    for (qsizetype at = found->firstContact; at >= 0; at = nextContact[at])
      listed.push_back({contacts.at(at), {}});
    // The contacts' fields side by side, set once the vector no longer grows.
    fieldsOfContacts.resize(listed.size() * contactWidth);
    for (qsizetype i = 0, at = found->firstContact; at >= 0; ++i, at = nextContact[at]) {
      const qsizetype dataRow = contactDataRow.value(contactKeys.at(at), -1);
      const std::span<QByteArrayView> own =
          std::span(fieldsOfContacts).subspan(i * contactWidth, contactWidth);
      if (dataRow >= 0)
        contactData.copyRow(dataRow, own.data());
      else
        std::fill(own.begin(), own.end(), QByteArrayView());
      listed[i].fields = own;
    }
    return visit({name,
                  found->dataRow >= 0 ? std::span<const QByteArrayView>(fields)
                                      : std::span(noFields).first(companyWidth),
                  listed});
  });
}

int listedCompanies(store::Database& database, const store::Book& book,
                    QList<CompanyRecord>& companies) {
  companies.clear();
  const auto texts = [](std::span<const QByteArrayView> fields) {
    QStringList list;
    list.reserve(qsizetype(fields.size()));
    for (const QByteArrayView field : fields) list << QString::fromUtf8(field);
    return list;
  };
  return forEachListedCompany(database, book, [&](const CompanyTexts& company) {
    CompanyRecord record{QString::fromUtf8(company.name), texts(company.fields), {}};
    for (const ContactTexts& contact : company.contacts)
      record.contacts.append({QString::fromUtf8(contact.name), texts(contact.fields)});
    companies.append(std::move(record));
    return true;
  });
}

}  // namespace maintenance
