#pragma once

// Private to the find index: all the texts of one company, read as the main window reads them
// (names equal ignoring case, the first row of each record).
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "store/dao.h"
#include "store/query.h"

namespace store {

// Every text of one company as the find index reads it (not the UTF-8 views of a whole book's
// listing, CompanyTexts).
struct CompanyContent {
  struct Contact {
    QString name;
    QStringList fields;  // ref10..ref14
  };
  QString name;        // as the Ref row holds it
  QStringList fields;  // ref1..ref9
  QList<Contact> contacts;
  QString notes;
};

// Reads companies with statements prepared once per text.
class CompanyReader {
 public:
  explicit CompanyReader(Database& database) : m_database(database) {}
  // False when BOOK holds no company of that name (or it cannot be read).
  bool read(const QString& book, const QString& name, CompanyContent& company);

 private:
  // The rows of COLUMNS in TABLE whose ref equals NAME; FIRST_ONLY stops after one row.
  QList<QStringList> rows(const QString& table, const QString& columns, const QString& name,
                          bool firstOnly);
  Database& m_database;
  QMap<QString, std::shared_ptr<Query>> m_queries;
};

}  // namespace store
