#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
  QList<Record> companies, contacts;
};

ImportPlan planImport(const BookRows& rows, const QList<ImportEntry>& entries);

// Writes the plan in one transaction: all of it or nothing.
int applyImport(store::Database& database, const store::Book& book, const ImportPlan& plan);

}  // namespace maintenance
