#include "store/listed_book.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <vector>

#include "store/chunks.h"
#include "store/errors.h"
#include "store/octets.h"
#include "store/query.h"
#include "store/textkey.h"

namespace store {
namespace {

// The rows of a table, each row's texts side by side, each after its length, in chunks: a
// row never moves once it is in, so views into it (hash keys among them) hold while the table
// grows.
class RowStore {
 public:
  // Appends a row; returns where it begins.
  const char* append(std::span<const QByteArrayView> texts) {
    qsizetype size = 0;
    for (const QByteArrayView text : texts) size += qsizetype(sizeof(quint32)) + text.size();
    char* const row = m_chunks.take(size);
    char* at = row;
    for (const QByteArrayView text : texts) {
      const quint32 length = quint32(text.size());
      std::memcpy(at, &length, sizeof length);
      // An empty text (Null in the store) may have no data at all, and memcpy takes none.
      if (!text.isEmpty()) std::memcpy(at + sizeof length, text.data(), size_t(text.size()));
      at += sizeof length + size_t(text.size());
    }
    return row;
  }

  // Empty again, keeping its first chunk for the rows to come.
  void clear() { m_chunks.clear(); }

  // The texts of ROW, COUNT of them from the first.
  static void read(const char* row, QByteArrayView* texts, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
      quint32 length = 0;
      std::memcpy(&length, row, sizeof length);
      texts[i] = QByteArrayView(row + sizeof length, length);
      row += sizeof length + length;
    }
  }
  static QByteArrayView first(const char* row) {
    QByteArrayView text;
    read(row, &text, 1);
    return text;
  }

 private:
  Chunks<char> m_chunks;
};

// The texts of a row as read, valid UTF-8: bytes that are not are read as Qt reads them.
class RowTexts {
 public:
  explicit RowTexts(qsizetype width) : m_texts(width), m_repaired(width) {}
  void set(qsizetype column, QByteArrayView text) {
    if (!store::octets::isAscii(text) && !text.isValidUtf8())
      text = m_repaired[column] = QString::fromUtf8(text).toUtf8();
    m_texts[column] = text;
  }
  std::span<const QByteArrayView> all() const { return m_texts; }

 private:
  std::vector<QByteArrayView> m_texts;
  std::vector<QByteArray> m_repaired;
};

// Keys of names, built in one buffer reused row after row.
class KeyMaker {
 public:
  QByteArrayView of(QByteArrayView name) {
    m_key.resize(0);
    store::appendNameKey(m_key, name);
    return m_key;
  }
  QByteArrayView of(QByteArrayView ref, QByteArrayView com) {
    m_key.resize(0);
    store::appendNameKey(m_key, ref);
    m_key += '\0';
    store::appendNameKey(m_key, com);
    return m_key;
  }
  // The key of a pair whose names' keys are at hand.
  QByteArrayView joined(QByteArrayView refKey, QByteArrayView comKey) {
    m_key.resize(0);
    m_key += refKey;
    m_key += '\0';
    m_key += comKey;
    return m_key;
  }

 private:
  QByteArray m_key;
};

// Runs SQL and calls ON_ROW with each row, until it returns false.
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

// A data table read in row order as its rows are asked for. The program writes a record's
// data row with its list row, so the rows mostly come in the order they are asked for and are
// taken as they pass, kept nowhere; a row passed over on the way is kept (the first of its
// key) for when its name comes.
class DataRows {
 public:
  DataRows(store::Database& database, const QString& table, bool hasCom, const QStringList& fields)
      : m_query(database, namedRows(table, hasCom, fields)),
        m_hasCom(hasCom),
        m_row(1 + fields.size()) {}

  // The first row of KEY (its key, then its fields), or null when there is none or on an
  // error. Valid until forgetRecent().
  const char* find(QByteArrayView key) {
    if (const auto kept = m_keptRows.constFind(key); kept != m_keptRows.cend()) return *kept;
    if (!m_started) {
      m_started = true;
      m_error = m_query.exec();
    }
    const int names = m_hasCom ? 2 : 1;
    for (; m_error == store::errNone && m_query.hasRow(); m_error = m_query.next()) {
      const QByteArrayView rowKey =
          m_hasCom ? m_keys.of(m_query.utf8(0), m_query.utf8(1)) : m_keys.of(m_query.utf8(0));
      const bool wanted = rowKey == key;
      if (!wanted && m_keptRows.contains(rowKey)) continue;
      m_row.set(0, rowKey);
      for (qsizetype i = 1; i < qsizetype(m_row.all().size()); ++i)
        m_row.set(i, m_query.utf8(int(names + i - 1)));
      if (wanted) {
        const char* row = m_recent.append(m_row.all());
        m_error = m_query.next();
        return row;
      }
      const char* kept = m_kept.append(m_row.all());
      m_keptRows.insert(RowStore::first(kept), kept);
    }
    return nullptr;
  }
  void forgetRecent() { m_recent.clear(); }
  int error() const { return m_error; }

 private:
  store::Query m_query;
  bool m_hasCom;
  bool m_started = false;
  int m_error = store::errNone;
  KeyMaker m_keys;
  RowTexts m_row;
  RowStore m_recent, m_kept;
  QHash<QByteArrayView, const char*> m_keptRows;
};

// A company with listed contacts: its key, the chain of its contacts, and whether it has
// been visited.
struct CompanyLinks {
  QByteArrayView key;
  qsizetype firstContact = -1;
  qsizetype lastContact = -1;
  bool listed = false;
};

// A listed contact: its row (the key of its name, its name) and the next contact of the same
// company (-1: none).
struct ContactLink {
  const char* row;
  qsizetype next = -1;
};

// The contact list, read whole: a company's contacts may be listed anywhere in it.
struct ContactList {
  RowStore rows;
  std::vector<ContactLink> contacts;
  std::vector<CompanyLinks> links;             // of each company with contacts, as first met
  QHash<QByteArrayView, qsizetype> companies;  // a company's key: its links

  int read(store::Database& database, const QString& table) {
    KeyMaker keys, companyKeys;
    RowTexts row(2);
    qsizetype company = -1;
    store::Query query(database, namedRows(table, true));
    int error = query.exec();
    for (; error == store::errNone && query.hasRow(); error = query.next()) {
      // A company's contacts mostly follow each other: its links are looked up once.
      const QByteArrayView companyKey = companyKeys.of(query.utf8(0));
      if (company < 0 || companyKey != links[size_t(company)].key) {
        company = companies.value(companyKey, -1);
        if (company < 0) {
          const QByteArrayView kept = RowStore::first(rows.append({&companyKey, 1}));
          company = qsizetype(links.size());
          companies.insert(kept, company);
          links.push_back({kept});
        }
      }
      row.set(0, keys.of(query.utf8(1)));
      row.set(1, query.utf8(1));
      CompanyLinks& chain = links[size_t(company)];
      const qsizetype at = qsizetype(contacts.size());
      (chain.lastContact < 0 ? chain.firstContact : contacts[size_t(chain.lastContact)].next) = at;
      chain.lastContact = at;
      contacts.push_back({rows.append(row.all())});
    }
    return error;
  }

  // The links of the company KEY; null when it has no contacts. The reference list mostly
  // names the companies in the order their contacts were listed: the next one is tried first.
  CompanyLinks* find(QByteArrayView key) {
    while (m_next < links.size() && links[m_next].listed) ++m_next;
    if (m_next < links.size() && links[m_next].key == key) return &links[m_next++];
    const qsizetype at = companies.value(key, -1);
    return at < 0 ? nullptr : &links[size_t(at)];
  }

 private:
  size_t m_next = 0;
};

// The keys met so far among one company's contacts: a contact listed twice counts once.
class SeenKeys {
 public:
  void clear() {
    m_few.clear();
    m_many.clear();
  }
  // False when KEY was met before.
  bool firstTime(QByteArrayView key) {
    // Most companies have a few contacts, compared one by one.
    if (m_few.size() < kFew) {
      if (std::find(m_few.begin(), m_few.end(), key) != m_few.end()) return false;
      m_few.push_back(key);
      return true;
    }
    if (m_many.isEmpty()) m_many = QSet<QByteArrayView>(m_few.begin(), m_few.end());
    const qsizetype before = m_many.size();
    m_many.insert(key);
    return m_many.size() > before;
  }

 private:
  static constexpr size_t kFew = 16;
  std::vector<QByteArrayView> m_few;
  QSet<QByteArrayView> m_many;
};

}  // namespace

int forEachListedCompany(store::Database& database, const store::Book& book,
                         const std::function<bool(const CompanyTexts&)>& visit) {
  const QStringList& companyFields = store::referenceColumns();
  const QStringList& contactFields = store::contactColumns();
  const qsizetype companyWidth = companyFields.size();
  const qsizetype contactWidth = contactFields.size();
  ContactList contactList;
  if (const int error = contactList.read(database, book.table(store::kRefCom))) return error;
  DataRows companyData(database, book.table(store::kRefData), false, companyFields);
  DataRows contactData(database, book.table(store::kRefComData), true, contactFields);

  // The reference list, read as it is visited.
  const std::vector<QByteArrayView> noFields(std::max(companyWidth, contactWidth));
  std::vector<QByteArrayView> companyTexts(1 + companyWidth), contactTexts;
  std::vector<ContactTexts> contacts;
  QSet<QByteArray> listedWithoutContacts;
  SeenKeys seen;
  KeyMaker keys;
  KeyMaker pairKeys;
  RowTexts refRow(1);
  const int error =
      eachRow(database, namedRows(book.table(store::kRef), false), [&](const store::Query& row) {
        refRow.set(0, row.utf8(0));
        const QByteArrayView name = refRow.all()[0];
        const QByteArrayView key = keys.of(name);
        // A name listed twice is one company.
        CompanyLinks* links = contactList.find(key);
        if (links) {
          if (links->listed) return true;
          links->listed = true;
        } else {
          const qsizetype before = listedWithoutContacts.size();
          listedWithoutContacts.insert(key.toByteArray());
          if (listedWithoutContacts.size() == before) return true;
        }
        companyData.forgetRecent();
        contactData.forgetRecent();
        const char* data = companyData.find(key);
        if (data) RowStore::read(data, companyTexts.data(), 1 + companyWidth);
        contacts.clear();
        contactTexts.resize(0);
        if (links) {
          // Each contact's data row side by side: its key, then its fields.
          QByteArrayView listRow[2];
          seen.clear();
          for (qsizetype at = links->firstContact; at >= 0;
               at = contactList.contacts[size_t(at)].next) {
            RowStore::read(contactList.contacts[size_t(at)].row, listRow, 2);
            if (!seen.firstTime(listRow[0])) continue;
            contactTexts.resize(contactTexts.size() + size_t(1 + contactWidth));
            QByteArrayView* own = &contactTexts.back() - contactWidth;
            if (const char* contactRow = contactData.find(pairKeys.joined(links->key, listRow[0])))
              RowStore::read(contactRow, own, 1 + contactWidth);
            contacts.push_back({listRow[1], {}});
          }
          for (size_t i = 0; i < contacts.size(); ++i)
            contacts[i].fields = std::span<const QByteArrayView>(contactTexts)
                                     .subspan(i * size_t(1 + contactWidth) + 1, contactWidth);
        }
        return visit({name,
                      data ? std::span<const QByteArrayView>(companyTexts).subspan(1)
                           : std::span(noFields).first(companyWidth),
                      contacts});
      });
  if (error != store::errNone) return error;
  return companyData.error() != store::errNone ? companyData.error() : contactData.error();
}

int listedCompanies(BookStore& books, const store::Book& book, QList<CompanyRecord>& companies) {
  companies.clear();
  const auto texts = [](std::span<const QByteArrayView> fields) {
    QStringList list;
    list.reserve(qsizetype(fields.size()));
    for (const QByteArrayView field : fields) list << QString::fromUtf8(field);
    return list;
  };
  return books.forEachListedCompany(book, [&](const CompanyTexts& company) {
    CompanyRecord record{QString::fromUtf8(company.name), texts(company.fields), {}};
    for (const ContactTexts& contact : company.contacts)
      record.contacts.append({QString::fromUtf8(contact.name), texts(contact.fields)});
    companies.append(std::move(record));
    return true;
  });
}

}  // namespace store
