// The file's rows for the outputs: the mailing list, the postal listing and whole books.
#include "store/errors.h"
#include "store/file_book_store.h"
#include "store/listed_book.h"
#include "store/statements.h"

namespace store {

int FileBookStore::mailingAddresses(const Book& book, QStringList& addresses) {
  Recordset rows;
  int error = m_db.OpenRecordset(mailingJoin(book.prefix()), rows);
  while (error == errNone && !rows.isEOF()) {
    addresses << rows.value(QStringLiteral("ref13")).toString();
    error = rows.MoveNext();  // a row that will not pass would repeat
  }
  return error;
}

int FileBookStore::postalAddresses(QList<PostalAddress>& addresses) {
  Recordset rows;
  int error = m_db.OpenRecordset(postalJoin(), rows);
  while (error == errNone && !rows.isEOF()) {
    auto text = [&](const char* column) { return rows.value(QLatin1String(column)).toString(); };
    addresses.append({text("ref"), text("ref1"), text("ref2"), text("ref3"), text("ref4"),
                      text("ref5"), text("ref6")});
    error = rows.MoveNext();
  }
  return error;
}

int FileBookStore::forEachListedCompany(const Book& book,
                                        const std::function<bool(const CompanyTexts&)>& visit) {
  return store::forEachListedCompany(m_db, book, visit);
}

int FileBookStore::listedCompanies(const Book& book, QList<CompanyRecord>& companies) {
  return store::listedCompanies(m_db, book, companies);
}

}  // namespace store
