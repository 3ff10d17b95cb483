#pragma once

#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <deque>
#include <vector>

#include "maintenance/exchange.h"
#include "maintenance/text_store.h"
#include "store/book_rows.h"
#include "store/book_store.h"

// Merging entries read from a file into a book: by company name and, within a company, by
// contact name, both ignoring case, so nothing is listed twice. A field given in the file
// replaces the stored one; a field the file leaves empty keeps what is stored.
namespace maintenance {

struct ImportPlan {
  // What the import does, in file order, each told by one line of reportLines().
  struct Event {
    enum Kind {
      AddCompany,
      AddContact,
      ChangeCompany,
      ChangeContact,
      CompanyNameCut,
      ContactNameCut
    };
    Kind kind;
    qsizetype at;         // the record in companies or contacts; for a cut name, the file's line
    quint32 changed = 0;  // the fields changed, a bit each from the first; kNotesChanged
  };
  // The bit of a company's notes document among its changed fields.
  static constexpr quint32 kNotesChanged = 1u << 31;
  std::vector<Event> events;
  int added = 0;
  int changed = 0;
  int unchanged = 0;

  // The rows to write, each record once in its final state.
  using Record = store::BookRecord;
  // Never moved as they grow: a book's records are many, and each holds its fields.
  std::deque<Record> companies, contacts;

  // "add company ...", "change contact ...: E-mail", and so on.
  QStringList reportLines() const;
};

// Builds the plan entry by entry, as a file is read: the entries need not be kept. The plan's
// texts live in the planner: the plan is used while it lives.
class ImportPlanner {
 public:
  // ROWS: the book as it is.
  explicit ImportPlanner(const store::BookRows& rows);

  // Merges ENTRY into the plan, copying what it keeps.
  void add(const ImportEntry& entry);
  const ImportPlan& plan() const { return m_plan; }

 private:
  // The record of the name (pair), made when there is none, as LISTED.
  qsizetype companyIndex(const QString& name, bool listed = false);
  qsizetype contactIndex(const QString& ref, const QString& com, bool listed = false);

  // NAME as the lists store it, cut to LIMIT characters; a cut is told as CUT of LINE.
  QString storedName(const QString& name, int limit, int line, ImportPlan::Event::Kind cut);
  // A hash of NAME's key, made in one buffer that serves name after name.
  size_t keyHash(const QString& name);
  // Merges GIVEN and the notes document NOTES into the record; the fields that changed, a bit
  // each.
  quint32 merge(ImportPlan::Record& record, const QStringList& given, const QString& notes);
  // Adds the record AT to the book, or merges GIVEN and NOTES into it, telling which; whether
  // either.
  bool take(ImportPlan::Record& record, qsizetype at, const QStringList& given,
            const QString& notes, ImportPlan::Event::Kind added, ImportPlan::Event::Kind changed);

  TextStore m_texts;
  ImportPlan m_plan;
  // The records by a hash of their names' keys, each hit checked against the names: no key
  // is made and kept for each name.
  QMultiHash<size_t, qsizetype> m_companyAt, m_contactAt;
  QString m_key;
  QString m_lastCompany;
  qsizetype m_lastCompanyAt = -1;
};

// Writes the plan in one transaction: all of it or nothing.
int applyImport(store::BookStore& books, const store::Book& book, const ImportPlan& plan);

}  // namespace maintenance
