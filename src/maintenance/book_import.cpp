/*
 * Works out, from a book's rows and the entries of a file, which records to write and which lines
 * to report, and hands the result to the store. The constructor loads the book into m_plan, and
 * add() then lays one entry at a time over it: storedName() cuts the names, companyIndex() and
 * contactIndex() find or make the record, and take() lists it or merges into it. Records are known
 * by their place in two deques that only grow, so a place once given holds.
 */
#include "maintenance/book_import.h"

#include <algorithm>

#include "store/errors.h"
#include "store/name_rules.h"
#include "store/textkey.h"

namespace maintenance {
namespace {

// Notes as the program stores them: CR LF line ends.
QString storedNotes(const QString& notes) {
  QString stored = notes;
  // Folding CR LF to LF first keeps a CR already there from being doubled: "a\r\nb\nc" becomes
  // "a\nb\nc", then "a\r\nb\r\nc".
  stored.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\n', QLatin1String("\r\n"));
  return stored;
}

// Notes never written read as empty: the notes window's first opening stores a single blank.
bool sameNotes(const QString& stored, const QString& given) {
  return stored == given || (given.isEmpty() && stored == QLatin1String(" "));
}

// The labels of the fields in CHANGED.
QString changedLabels(quint32 changed, const QStringList& labels) {
  // Bit i stands for labels[i]: a value of 5 (bits 0 and 2) names the first and the third label.
  // The notes' bit 31 has no label, so it is tested apart and named last.
  QStringList named;
  for (int i = 0; i < labels.size(); ++i)
    if (changed & (1u << i)) named << labels[i];
  if (changed & ImportPlan::kNotesChanged) named << "Notes document";
  return named.join(", ");
}

}  // namespace

QStringList ImportPlan::reportLines() const {
  QStringList lines;
  lines.reserve(qsizetype(events.size()));
  for (const Event& event : events) {
    // Called only for the two contact events: for a cut name, AT is a line of the file and no
    // index into the records.
    const auto contact = [&] {
      return contacts[size_t(event.at)].ref + " / " + contacts[size_t(event.at)].com;
    };
    switch (event.kind) {
      case Event::AddCompany:
        lines << "add company " + companies[size_t(event.at)].ref;
        break;
      case Event::AddContact:
        lines << "add contact " + contact();
        break;
      case Event::ChangeCompany:
        // Both texts go in by one arg() call, so a "%2" within a company's name is not taken for a
        // place to fill.
        lines << QStringLiteral("change company %1: %2")
                     .arg(companies[size_t(event.at)].ref,
                          changedLabels(event.changed, companyFieldLabels()));
        break;
      case Event::ChangeContact:
        lines << QStringLiteral("change contact %1: %2")
                     .arg(contact(), changedLabels(event.changed, contactFieldLabels()));
        break;
      case Event::CompanyNameCut:
        lines << QStringLiteral("line %1: the company name is cut to %2 characters")
                     .arg(event.at)
                     .arg(store::kReferenceNameLength);
        break;
      case Event::ContactNameCut:
        lines << QStringLiteral("line %1: the contact name is cut to %2 characters")
                     .arg(event.at)
                     .arg(store::kContactNameLength);
        break;
    }
  }
  return lines;
}

quint32 ImportPlanner::merge(ImportPlan::Record& record, const QStringList& given,
                             const QString& notes) {
  quint32 changed = 0;
  if (!notes.isEmpty()) {
    const QString stored = storedNotes(notes);
    if (!sameNotes(record.notes, stored)) {
      record.notes = m_texts.keep(stored);
      record.notesDirty = true;
      changed |= ImportPlan::kNotesChanged;
    }
  }
  // A record just made has no fields yet. The list is only lengthened, so stored fields beyond
  // those given stay.
  if (record.fields.size() < given.size()) record.fields.resize(given.size());
  for (int i = 0; i < given.size(); ++i) {
    // The comparison is exact: a change of case alone counts as a change, though names are matched
    // without case.
    if (given[i].isEmpty() || record.fields[i] == given[i]) continue;
    record.fields[i] = m_texts.keep(given[i]);
    // Field i must stay below 31, the bit of the notes. Changes to fields 0 and 2 give 1 | 4 = 5.
    changed |= 1u << i;
  }
  // Changed notes alone leave the data row as it is: they are marked by notesDirty, the fields by
  // dirty.
  if (changed & ~ImportPlan::kNotesChanged) record.dirty = true;
  return changed;
}

// The lists must be read before the data and notes. A name first met in a data row makes an
// unlisted record, and a later lookup with LISTED true would return that record without setting
// its flag. Rows without a list entry thus end as records left by a delete.
ImportPlanner::ImportPlanner(const store::BookRows& rows) {
  // The book as it is: every company and contact with rows, listed or left by a delete.
  for (const store::BookRow& row : rows.refs) companyIndex(row.ref, true);
  for (const store::BookRow& row : rows.refData) {
    ImportPlan::Record& company = m_plan.companies[size_t(companyIndex(row.ref))];
    // A row number of 0 means no row yet: the first data row of a name is kept and later ones are
    // passed over. The notes and the contacts go by the same rule.
    if (company.dataRow == 0) {
      company.dataRow = row.rowid;
      company.fields = {row.fields.cbegin(), row.fields.cend()};
    }
  }
  for (const store::BookRow& row : rows.refMemo) {
    ImportPlan::Record& company = m_plan.companies[size_t(companyIndex(row.ref))];
    if (company.notesRow == 0) {
      company.notesRow = row.rowid;
      company.notes = row.fields.value(0);
    }
  }
  for (const store::BookRow& row : rows.refCom) contactIndex(row.ref, row.com, true);
  for (const store::BookRow& row : rows.refComData) {
    ImportPlan::Record& contact = m_plan.contacts[size_t(contactIndex(row.ref, row.com))];
    if (contact.dataRow == 0) {
      contact.dataRow = row.rowid;
      contact.fields = {row.fields.cbegin(), row.fields.cend()};
    }
  }
}

// Overwrites m_key on each call; only the hash outlives it, so a caller may hash two names in one
// expression.
size_t ImportPlanner::keyHash(const QString& name) {
  store::nameKeyInto(m_key, name);
  return qHash(m_key);
}

// LISTED counts only when the record is made; a record found keeps its own state. Records of equal
// hash lie side by side in the multi-hash, so the loop ends at the first other key, and
// namesEqual() tells real matches from collisions.
qsizetype ImportPlanner::companyIndex(const QString& name, bool listed) {
  const size_t hash = keyHash(name);
  for (auto it = m_companyAt.constFind(hash); it != m_companyAt.cend() && it.key() == hash; ++it)
    if (store::namesEqual(m_plan.companies[size_t(*it)].ref, name)) return *it;
  const qsizetype at = qsizetype(m_plan.companies.size());
  m_companyAt.insert(hash, at);
  // Fields come with the first entry or row that gives any.
  m_plan.companies.push_back({m_texts.keep(name), {}, {}, listed});
  return at;
}

// Both names take part in the hash and in the check, so the same contact name under two companies
// makes two records.
qsizetype ImportPlanner::contactIndex(const QString& ref, const QString& com, bool listed) {
  const size_t hash = qHashMulti(0, keyHash(ref), keyHash(com));
  for (auto it = m_contactAt.constFind(hash); it != m_contactAt.cend() && it.key() == hash; ++it) {
    const ImportPlan::Record& contact = m_plan.contacts[size_t(*it)];
    if (store::namesEqual(contact.com, com) && store::namesEqual(contact.ref, ref)) return *it;
  }
  const qsizetype at = qsizetype(m_plan.contacts.size());
  m_contactAt.insert(hash, at);
  m_plan.contacts.push_back({ref, m_texts.keep(com), {}, listed});
  return at;
}

bool ImportPlanner::take(ImportPlan::Record& record, qsizetype at, const QStringList& given,
                         const QString& notes, ImportPlan::Event::Kind added,
                         ImportPlan::Event::Kind changed) {
  ImportPlan& plan = m_plan;
  if (!record.listed) {
    // An unlisted record, new or left by a delete, is told as added even when it had rows. Its
    // stored fields stay wherever the file gives none, and dirty is set whether or not merge()
    // finds a difference.
    record.listed = record.addListRow = record.dirty = true;
    merge(record, given, notes);
    plan.events.push_back({added, at});
    ++plan.added;
    return true;
  }
  // A record added earlier from the same file is listed by now, so a second entry with another
  // value for it is told as a change.
  if (const quint32 fields = merge(record, given, notes)) {
    plan.events.push_back({changed, at, fields});
    ++plan.changed;
    return true;
  }
  return false;
}

// The cut is told at each entry that has the long name, ahead of the events for its records.
// Lookups use the name returned here, not the one in the file.
QString ImportPlanner::storedName(const QString& name, int limit, int line,
                                  ImportPlan::Event::Kind cut) {
  if (store::exceedsCharacters(name, limit)) m_plan.events.push_back({cut, line});
  return store::newName(name, limit);
}

void ImportPlanner::add(const ImportEntry& entry) {
  using Event = ImportPlan::Event;
  ImportPlan& plan = m_plan;
  const QString companyName =
      storedName(entry.company, store::kReferenceNameLength, entry.line, Event::CompanyNameCut);
  // Cards and rows of one company mostly follow each other: its record is found once.
  if (companyName != m_lastCompany || m_lastCompanyAt < 0) {
    // The test above is exact, so a name in other case goes through the lookup, which finds the
    // same record. The test for a negative place covers an empty first name, which would equal the
    // empty m_lastCompany.
    m_lastCompany = companyName;
    m_lastCompanyAt = companyIndex(companyName);
  }
  ImportPlan::Record& company = plan.companies[size_t(m_lastCompanyAt)];
  bool touched = take(company, m_lastCompanyAt, entry.companyFields, entry.companyNotes,
                      Event::AddCompany, Event::ChangeCompany);
  if (!entry.contact.isEmpty()) {
    const QString contactName =
        storedName(entry.contact, store::kContactNameLength, entry.line, Event::ContactNameCut);
    // The company's name as stored links the contact to it.
    const qsizetype at = contactIndex(company.ref, contactName);
    // take() stands before the || so that it runs even when the company was touched; the other way
    // round, the contact would be skipped.
    touched = take(plan.contacts[size_t(at)], at, entry.contactFields, {}, Event::AddContact,
                   Event::ChangeContact) ||
              touched;
  }
  // This counts entries, while added and changed count records' events: one entry that brings a
  // new company and a new contact raises added by 2 and leaves unchanged alone.
  if (!touched) ++plan.unchanged;
}

// Every record of the plan goes to the store, untouched ones too; addListRow, dirty and notesDirty
// tell what the merge altered.
int applyImport(store::BookStore& books, const store::Book& book, const ImportPlan& plan) {
  return books.inTransaction(
      [&] { return books.writeRecords(book, plan.companies, plan.contacts); });
}

}  // namespace maintenance
