#include "maintenance/book_copy.h"

#include "maintenance/book_import.h"
#include "store/book.h"
#include "store/errors.h"

namespace maintenance {
namespace {

// A record read from one book, as it is to be written into an empty one.
store::BookRecord freshCopy(store::BookRecord record) {
  record.addListRow = record.listed;
  record.dirty = record.dataRow != 0;
  record.dataRow = 0;
  record.notesDirty = record.notesRow != 0;
  record.notesRow = 0;
  return record;
}

int copyBook(store::BookStore& from, store::BookStore& to, const store::Book& book) {
  store::BookRows rows;
  if (const int error = from.readBookRows(book, rows)) return error;
  // The planner finds each company and contact once, with the rows the program reads as its
  // data and notes, listed or left by a delete.
  const ImportPlanner planner(rows);
  rows = {};
  std::deque<store::BookRecord> companies, contacts;
  for (const store::BookRecord& company : planner.plan().companies)
    companies.push_back(freshCopy(company));
  for (const store::BookRecord& contact : planner.plan().contacts)
    contacts.push_back(freshCopy(contact));
  return to.writeRecords(book, companies, contacts);
}

}  // namespace

int copyBooks(store::BookStore& from, store::BookStore& to) {
  // A copy taken while others write still shows the books as they were at one moment.
  return from.asOneSnapshot([&] {
    store::PersonalSettings settings;
    if (const int error = from.readSettings(settings)) return error;
    return to.inTransaction([&] {
      int error = store::errNone;
      for (const QString& prefix : store::bookPrefixes()) {
        if (error == store::errNone) error = copyBook(from, to, store::Book(prefix));
      }
      if (error == store::errNone) error = to.writeSettings(settings);
      return error;
    });
  });
}

}  // namespace maintenance
