#include "maintenance/book_import.h"

#include "store/errors.h"
#include "store/query.h"

namespace maintenance {
namespace {

// A name as the program stores a new one: cut to its limit, without trailing blanks.
QString storedName(const QString& name, int limit) {
  QString cut = name.left(limit);
  while (!cut.isEmpty() && cut.back().isSpace()) cut.chop(1);
  return cut;
}

constexpr int kRefLimit = 100;
constexpr int kComLimit = 50;

// Copies the given (non-empty) fields over the record's; the labels of those that changed.
QStringList merge(ImportPlan::Record& record, const QStringList& given, const QStringList& labels) {
  QStringList changed;
  if (record.fields.size() < given.size()) record.fields.resize(given.size());
  for (int i = 0; i < given.size(); ++i) {
    if (given[i].isEmpty() || record.fields.value(i) == given[i]) continue;
    record.fields[i] = given[i];
    changed << labels.value(i);
  }
  if (!changed.isEmpty()) record.dirty = true;
  return changed;
}

// The given fields of a record being added: all of them when it has no data row yet.
void adopt(ImportPlan::Record& record, QStringList& given, const QStringList& labels) {
  if (record.dataRow == 0)
    record.fields = std::move(given);
  else
    merge(record, given, labels);
}

}  // namespace

ImportPlanner::ImportPlanner(const BookRows& rows) {
  // The book as it is: every company and contact with rows, listed or left by a delete.
  for (const BookRow& row : rows.refs) m_listed.insert(nameKey(row.ref));
  for (const BookRow& row : rows.refCom) m_listedContacts.insert(contactKey(row.ref, row.com));
  for (const BookRow& row : rows.refs) companyIndex(row.ref);
  for (const BookRow& row : rows.refData) {
    ImportPlan::Record& company = m_plan.companies[companyIndex(row.ref)];
    if (company.dataRow == 0) {
      company.dataRow = row.rowid;
      company.fields = row.fields;
    }
  }
  for (const BookRow& row : rows.refCom) contactIndex(row.ref, row.com);
  for (const BookRow& row : rows.refComData) {
    ImportPlan::Record& contact = m_plan.contacts[contactIndex(row.ref, row.com)];
    if (contact.dataRow == 0) {
      contact.dataRow = row.rowid;
      contact.fields = row.fields;
    }
  }
}

qsizetype ImportPlanner::companyIndex(const QString& name) {
  const QString key = nameKey(name);
  if (const auto it = m_companyAt.constFind(key); it != m_companyAt.cend()) return *it;
  const qsizetype at = qsizetype(m_plan.companies.size());
  m_companyAt.insert(key, at);
  // Fields come with the first entry or row that gives any.
  m_plan.companies.push_back({name, {}, {}, m_listed.contains(key)});
  return at;
}

qsizetype ImportPlanner::contactIndex(const QString& ref, const QString& com) {
  const QString key = contactKey(ref, com);
  if (const auto it = m_contactAt.constFind(key); it != m_contactAt.cend()) return *it;
  const qsizetype at = qsizetype(m_plan.contacts.size());
  m_contactAt.insert(key, at);
  m_plan.contacts.push_back({ref, com, {}, m_listedContacts.contains(key)});
  return at;
}

void ImportPlanner::add(ImportEntry& entry) {
  ImportPlan& plan = m_plan;
  const QString companyName = storedName(entry.company, kRefLimit);
  if (entry.company.size() > kRefLimit)
    plan.report << QStringLiteral("line %1: the company name is cut to %2 characters")
                       .arg(entry.line)
                       .arg(kRefLimit);
  // Cards and rows of one company mostly follow each other: its record is found once.
  if (companyName != m_lastCompany || m_lastCompanyAt < 0) {
    m_lastCompany = companyName;
    m_lastCompanyAt = companyIndex(companyName);
  }
  ImportPlan::Record& company = plan.companies[size_t(m_lastCompanyAt)];
  bool touched = false;
  if (!company.listed) {
    company.listed = company.addListRow = company.dirty = touched = true;
    adopt(company, entry.companyFields, companyFieldLabels());
    plan.report << "add company " + company.ref;
    ++plan.added;
  } else if (const QStringList changed = merge(company, entry.companyFields, companyFieldLabels());
             !changed.isEmpty()) {
    touched = true;
    plan.report << QStringLiteral("change company %1: %2").arg(company.ref, changed.join(", "));
    ++plan.changed;
  }
  if (!entry.contact.isEmpty()) {
    const QString contactName = storedName(entry.contact, kComLimit);
    if (entry.contact.size() > kComLimit)
      plan.report << QStringLiteral("line %1: the contact name is cut to %2 characters")
                         .arg(entry.line)
                         .arg(kComLimit);
    // The company's name as stored links the contact to it.
    const QString ref = company.ref;
    ImportPlan::Record& contact = plan.contacts[contactIndex(ref, contactName)];
    if (!contact.listed) {
      contact.listed = contact.addListRow = contact.dirty = touched = true;
      adopt(contact, entry.contactFields, contactFieldLabels());
      plan.report << "add contact " + ref + " / " + contact.com;
      ++plan.added;
    } else if (const QStringList changed =
                   merge(contact, entry.contactFields, contactFieldLabels());
               !changed.isEmpty()) {
      touched = true;
      plan.report
          << QStringLiteral("change contact %1 / %2: %3").arg(ref, contact.com, changed.join(", "));
      ++plan.changed;
    }
  }
  if (!touched) ++plan.unchanged;
}

int applyImport(store::Database& database, const store::Book& book, const ImportPlan& plan) {
  const auto columns = [](const QStringList& keys, const QStringList& fields) {
    return (keys + fields).join(", ");
  };
  const auto marks = [](qsizetype count) { return QStringList(count, "?").join(", "); };
  const auto assignments = [](const QStringList& fields) { return fields.join(" = ?, ") + " = ?"; };
  const QStringList& refFields = store::referenceColumns();
  const QStringList& comFields = store::contactColumns();
  return database.inTransaction([&] {
    store::Query addRef(
        database, QStringLiteral("INSERT INTO %1 (ref) VALUES (?)").arg(book.table(store::kRef)));
    store::Query addRefData(database,
                            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(book.table(store::kRefData), columns({"ref"}, refFields),
                                     marks(refFields.size() + 1)));
    store::Query setRefData(database,
                            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                .arg(book.table(store::kRefData), assignments(refFields)));
    store::Query addCom(
        database,
        QStringLiteral("INSERT INTO %1 (ref, com) VALUES (?, ?)").arg(book.table(store::kRefCom)));
    store::Query addComData(
        database, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(book.table(store::kRefComData), columns({"ref", "com"}, comFields),
                           marks(comFields.size() + 2)));
    store::Query setComData(database,
                            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                .arg(book.table(store::kRefComData), assignments(comFields)));
    // Table by table: the engine's page cache then holds one table and its index at a time.
    int error = store::errNone;
    // Binds the record's names from the first slot on; returns the next slot.
    const auto bindNames = [](store::Query& query, const ImportPlan::Record& record,
                              bool isContact) {
      query.bind(1, record.ref);
      if (isContact) query.bind(2, record.com);
      return isContact ? 3 : 2;
    };
    const auto addListRows = [&](const std::vector<ImportPlan::Record>& records, bool isContact) {
      store::Query& add = isContact ? addCom : addRef;
      for (size_t i = 0; error == store::errNone && i < records.size(); ++i) {
        if (!records[i].addListRow) continue;
        bindNames(add, records[i], isContact);
        error = add.run();
      }
    };
    const auto writeData = [&](const std::vector<ImportPlan::Record>& records, bool isContact) {
      for (size_t i = 0; error == store::errNone && i < records.size(); ++i) {
        const ImportPlan::Record& record = records[i];
        if (!record.dirty) continue;
        // An update sets the fields, then names its row; an insert names the record first.
        const bool update = record.dataRow != 0;
        store::Query& query =
            update ? (isContact ? setComData : setRefData) : (isContact ? addComData : addRefData);
        int slot = update ? 1 : bindNames(query, record, isContact);
        for (const QString& field : record.fields) query.bind(slot++, field, true);
        if (update) query.bind(slot, record.dataRow);
        error = query.run();
      }
    };
    addListRows(plan.companies, false);
    writeData(plan.companies, false);
    addListRows(plan.contacts, true);
    writeData(plan.contacts, true);
    return error;
  });
}

}  // namespace maintenance
