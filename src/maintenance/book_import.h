#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "maintenance/book_rows.h"
#include "maintenance/exchange.h"

// Merging entries read from a file into a book: by company name and, within a company, by
// contact name, both ignoring case, so nothing is listed twice. A field given in the file
// replaces the stored one; a field the file leaves empty keeps what is stored.
namespace maintenance {

struct ImportPlan {
  QStringList report;  // "add company ...", "change contact ...: E-mail", in file order
  int added = 0;
  int changed = 0;
  int unchanged = 0;

  // The rows to write, each record once in its final state.
  struct Record {
    QString ref, com;  // the names (com empty for a company)
    QStringList fields;
    bool listed = false;      // its list row (Ref or RefCom) exists or will
    bool addListRow = false;  // the import writes its list row
    qlonglong dataRow = 0;    // its data row, 0 when there is none yet
    bool dirty = false;       // the import writes its data row
  };
  std::vector<Record> companies, contacts;
};

// Builds the plan entry by entry, as a file is read: the entries need not be kept.
class ImportPlanner {
 public:
  // ROWS: the book as it is.
  explicit ImportPlanner(const BookRows& rows);

  // Merges ENTRY into the plan; its texts may be taken.
  void add(ImportEntry& entry);
  const ImportPlan& plan() const { return m_plan; }

 private:
  qsizetype companyIndex(const QString& name);
  qsizetype contactIndex(const QString& ref, const QString& com);

  ImportPlan m_plan;
  QHash<QString, qsizetype> m_companyAt, m_contactAt;
  QSet<QString> m_listed, m_listedContacts;
  QString m_lastCompany;
  qsizetype m_lastCompanyAt = -1;
};

// Writes the plan in one transaction: all of it or nothing.
int applyImport(store::Database& database, const store::Book& book, const ImportPlan& plan);

}  // namespace maintenance
