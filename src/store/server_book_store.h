#pragma once

#include <memory>

#include "store/book_store.h"

// The books on a PostgreSQL server, shared by several people at once. A write stores only the
// fields the person changed and only where the row still holds what was shown; what another
// person changed meanwhile is told as a conflict, never overwritten. Every write is one
// transaction and announces itself to the other sessions, whose stores hand it out as
// OthersChanges. A lost connection is made again by itself at the next call.
namespace store {

class ServerConnection;

class ServerBookStore : public BookStore {
 public:
  ServerBookStore();
  ~ServerBookStore() override;

  // Connects to the server CONNINFO names (a libpq connection string or URI) with libpq's own
  // sources of credentials, and PASSWORD when not empty. errServerGone when it cannot.
  int open(const QString& conninfo, const QString& password = {});
  // After a failed open: the server wants a password that no source gave.
  bool neededPassword() const;
  // Why the last call failed, in the server's words, never holding a password.
  QString lastMessage() const;
  // Creates the books' tables in an empty database; errTableExists when one is there.
  int createTables();

  bool isOpen() const override;
  void close() override;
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
  int writeRecords(const Book& book, const std::deque<BookRecord>& companies,
                   const std::deque<BookRecord>& contacts) override;

  int inTransaction(const std::function<int()>& steps) override;
  int asOneSnapshot(const std::function<int()>& reads) override;

  std::unique_ptr<Finder> makeFinder() override;

  OthersChanges takeOthersChanges() override;

  // What the person has not stored yet reads as a new file holds it (the place and the book).
  int readSettings(PersonalSettings& settings) override;
  int writeSettings(const PersonalSettings& settings) override;

 private:
  // A transaction begun with MODE (BEGIN's options) when it is the outermost.
  int inTransaction(const QString& mode, const std::function<int()>& steps);
  enum class Change { List, Company };
  // Tells the other sessions, when this transaction commits, what it changed.
  int announce(const Book& book, Change change, const QString& company = {});

  std::unique_ptr<ServerConnection> m_connection;
  int m_reconnectionsTold = 0;
  // Companies brought into the find index since its statistics were refreshed, over the
  // finders that come and go with each step of the upkeep.
  int m_findBroughtIn = 0;
};

}  // namespace store
