/*
 * Declares the BookStore that works directly on one open Database, the only state it holds.
 * prepare() comes first, since it checks the file and creates the notes tables and indexes that
 * later calls use. Methods returning int give a number from errors.h, 0 for success. Calls that
 * belong together are to be run inside inTransaction.
 */
#pragma once

#include "store/book_store.h"
#include "store/dao.h"

// The books in one database file (SQLCipher), for one person at a time: a write either
// stores or is refused, and nobody else changes the rows between reading and writing.
namespace store {

class FileBookStore : public BookStore {
 public:
  // DATABASE is opened and closed by its owner; the store only works on it.
  explicit FileBookStore(Database& database) : m_db(database) {}

  bool isOpen() const override;
  // Closes the owner's Database itself, so whatever else uses that object loses it too.
  void close() override;
  // Returns the reason why the file cannot be used, or an empty text when it is ready.
  QString prepare() override;

  int referenceNames(const Book& book, QStringList& names) override;
  int contactNames(const Book& book, const QString& reference, QStringList& names) override;
  QList<int> fieldsWithoutColumn(const Book& book, RecordKind kind) override;

  int readRecord(const Book& book, const RecordKey& key, RecordFields& fields) override;
  WriteResult writeRecord(const Book& book, const RecordKey& key,
                          const QList<FieldEdit>& edits) override;

  int addReference(const Book& book, const QString& name) override;
  int addContact(const Book& book, const QString& reference, const QString& name) override;
  int deleteReference(const Book& book, const QString& name) override;
  int deleteContact(const Book& book, const QString& reference, const QString& name) override;

  int readNotes(const Book& book, const QString& reference, Notes& notes) override;
  // SHOWN is ignored here: nobody else changes the rows, so there is no other text to compare it
  // with.
  WriteResult writeNotes(const Book& book, const QString& reference, const QString& shown,
                         const QString& text) override;

  int mailingAddresses(const Book& book, QStringList& addresses) override;
  int postalAddresses(QList<PostalAddress>& addresses) override;

  int forEachListedCompany(const Book& book,
                           const std::function<bool(const CompanyTexts&)>& visit) override;
  int listedCompanies(const Book& book, QList<CompanyRecord>& companies) override;

  int findLeftovers(const Book& book, Leftovers& found) override;
  int undeleteCompany(const Book& book, const Leftovers& found, const QString& name,
                      QString& restoredName) override;
  int undeleteContact(const Book& book, const Leftovers& found, const QString& company,
                      const QString& contact, QString& restoredName) override;
  int purgeLeftovers(const Book& book, const Leftovers& found) override;

  int readBookRows(const Book& book, BookRows& rows) override;
  // Stops at the first error and opens no transaction of its own, so without inTransaction the
  // rows written before the error could remain.
  int writeRecords(const Book& book, const std::deque<BookRecord>& companies,
                   const std::deque<BookRecord>& contacts) override;

  int inTransaction(const std::function<int()>& steps) override;

  std::unique_ptr<Finder> makeFinder() override;

  // A setting that fails leaves its member as it was, and the others are still read; the first
  // error is returned.
  int readSettings(PersonalSettings& settings) override;
  int writeSettings(const PersonalSettings& settings) override;

 private:
  Database& m_db;
};

}  // namespace store
