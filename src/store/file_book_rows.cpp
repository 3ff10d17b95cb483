// The file's rows for the outputs, whole books and what the deletes left behind.
#include "store/book_rows.h"
#include "store/errors.h"
#include "store/file_book_store.h"
#include "store/leftovers.h"
#include "store/listed_book.h"
#include "store/statements.h"

namespace store {

// Addresses are appended to what the list already holds, and those read before an error stay in
// it, so the caller must look at the returned number before using them.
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
    // A column without a value comes out as an empty text, so an incomplete address still gives an
    // entry. The order of the texts below matters, because they fill PostalAddress by position.
    auto text = [&](const char* column) { return rows.value(QLatin1String(column)).toString(); };
    addresses.append({text("ref"), text("ref1"), text("ref2"), text("ref3"), text("ref4"),
                      text("ref5"), text("ref6")});
    error = rows.MoveNext();
  }
  return error;
}

int FileBookStore::forEachListedCompany(const Book& book,
                                        const std::function<bool(const CompanyTexts&)>& visit) {
  // The store:: is needed: inside the class the bare name finds this method, which hides the free
  // function. The same holds for the other calls of this form below.
  return store::forEachListedCompany(m_db, book, visit);
}

int FileBookStore::listedCompanies(const Book& book, QList<CompanyRecord>& companies) {
  return store::listedCompanies(*this, book, companies);
}

int FileBookStore::findLeftovers(const Book& book, Leftovers& found) {
  BookRows rows;
  const int error = store::readBookRows(m_db, book, rows);
  // FOUND is replaced on failure too, so results of an earlier search cannot be taken for this
  // book's and then be restored or purged.
  found = error == errNone ? store::findLeftovers(rows) : Leftovers{};
  return error;
}

int FileBookStore::undeleteCompany(const Book& book, const Leftovers& found, const QString& name,
                                   QString& restoredName) {
  return store::undeleteCompany(m_db, book, found, name, restoredName);
}

int FileBookStore::undeleteContact(const Book& book, const Leftovers& found, const QString& company,
                                   const QString& contact, QString& restoredName) {
  return store::undeleteContact(m_db, book, found, company, contact, restoredName);
}

int FileBookStore::purgeLeftovers(const Book& book, const Leftovers& found) {
  // Works on the rows named in FOUND without searching again here, so FOUND should come from a
  // findLeftovers call on the same book.
  return store::purgeLeftovers(m_db, book, found);
}

}  // namespace store
