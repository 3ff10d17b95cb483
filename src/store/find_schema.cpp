#include "store/book.h"
#include "store/errors.h"
#include "store/find_index_private.h"
#include "store/query.h"
#include "store/statements.h"

// The index's tables use only what every SQLite tool has: FTS4 with its built-in unicode61
// tokenizer, plain tables, and triggers that do nothing but queue a company's name. The words
// themselves are made by the program, so nothing in the file depends on the program.
namespace store::findschema {
namespace {

// The engine keeps the words' first one and two characters apart as well: a word of one or two
// characters typed (the "b" of "walker b", the "44" of a phone number) is then one list to read
// rather than the merge of every word it starts, which took the better part of a second and
// megabytes of memory on a large book. The inner parts of numbers, nine or so for each number,
// are a table of their own without those lists: all of them begin with the same mark, and their
// lists of one or two characters would be tens of megabytes to merge while the index is built.
const char* const kTextTableSql =
    "CREATE VIRTUAL TABLE wikuFind USING fts4(name, body, "
    "tokenize=unicode61 \"remove_diacritics=1\", prefix=\"1,2\")";
// The names' words once more, on their own: a word typed alone finds the names holding it first,
// and the other words from the start of their lists on, stopping once the page is full.
const char* const kNamesTableSql =
    "CREATE VIRTUAL TABLE wikuFindNames USING fts4(name, "
    "tokenize=unicode61 \"remove_diacritics=1\", prefix=\"1,2\")";
const char* const kPartsTableSql =
    "CREATE VIRTUAL TABLE wikuFindParts USING fts4(parts, "
    "tokenize=unicode61 \"remove_diacritics=1\")";

QStringList tableStatements() {
  return {kTextTableSql,
          kNamesTableSql,
          kPartsTableSql,
          "CREATE TABLE wikuFindCompanies "
          "(docid INTEGER PRIMARY KEY, book TEXT, name TEXT, nameKey TEXT)",
          "CREATE INDEX wikuFindCompanies_key ON wikuFindCompanies (book, nameKey)",
          "CREATE TABLE wikuFindPending (book TEXT, ref TEXT)"};
}

const char* const kBookSuffixes[] = {kRef, kRefData, kRefCom, kRefComData, kRefMemo};

struct Trigger {
  QString name;
  QString sql;
};

// A trigger for each change of each book table that exists: the old and the new name of the
// row's company are queued.
QList<Trigger> triggers(Database& database) {
  QList<Trigger> list;
  for (const QString& book : bookPrefixes()) {
    for (const char* suffix : kBookSuffixes) {
      const QString table = Book(book).table(suffix);
      if (!database.columnNames(table).contains("ref", Qt::CaseInsensitive)) continue;
      const QString queue =
          QString("INSERT INTO wikuFindPending (book, ref) VALUES ('%1', %2.ref);").arg(book);
      const struct {
        const char* event;
        QString body;
      } events[] = {{"INSERT", queue.arg("NEW")},
                    {"UPDATE", queue.arg("OLD") + " " + queue.arg("NEW")},
                    {"DELETE", queue.arg("OLD")}};
      for (const auto& [event, body] : events) {
        const QString name = QString("wikuFind_%1_%2").arg(table, QString(event).toLower());
        list.append({name, QString("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN %4 END")
                               .arg(name, event, table, body)});
      }
    }
  }
  return list;
}

QString objectSql(Database& database, const QString& name) {
  Query query(database, "SELECT sql FROM sqlite_master WHERE name = ?");
  return query.exec({name}) == 0 && query.hasRow() ? query.text(0) : QString();
}

int queueEveryCompany(Database& database) {
  int error = database.Execute("DELETE FROM wikuFindPending");
  for (const QString& book : bookPrefixes()) {
    const QString table = Book(book).table(kRef);
    if (error == 0 && database.hasTable(table))
      error = database.Execute(QString("INSERT INTO wikuFindPending (book, ref) "
                                       "SELECT '%1', ref FROM %2 WHERE ref IS NOT NULL")
                                   .arg(book, table));
  }
  return error;
}

int createTriggers(Database& database) {
  int error = 0;
  for (const Trigger& trigger : triggers(database)) {
    if (error == 0 && objectSql(database, trigger.name).isEmpty())
      error = database.Execute(trigger.sql);
  }
  return error;
}

// Whether the rows of the text tables and of their companies are the same ones: a file changed
// by hand may have lost rows of one of them. The counts walk whole tables once each: a few pages
// of cache cover that, as for any list read without a key.
bool rowsAgree(Database& database) {
  bool agree = false;
  database.withCacheSize(16, [&] {
    Query query(database,
                "SELECT companies = (SELECT count(*) FROM wikuFind_docsize) AND "
                "companies = (SELECT count(*) FROM wikuFindNames_docsize) AND "
                "companies = (SELECT count(*) FROM wikuFindParts_docsize) "
                "FROM (SELECT count(*) AS companies FROM wikuFindCompanies)");
    agree = query.exec() == 0 && query.hasRow() && query.integer(0) == 1;
    return 0;
  });
  return agree;
}

// Whether the full-text index still answers for the newest company: the engine reads an index
// whose pages were lost or overwritten as one that holds nothing, without an error.
bool indexAnswers(Database& database) {
  Query newest(database,
               "SELECT docid, name FROM wikuFind "
               "WHERE docid = (SELECT max(docid) FROM wikuFindCompanies)");
  if (newest.exec() != 0) return false;
  if (!newest.hasRow()) return true;
  const qint64 docid = newest.integer(0);
  const QString word = newest.text(1).section(' ', 0, 0);
  if (word.isEmpty()) return true;
  Query match(database, "SELECT count(*) FROM wikuFind WHERE wikuFind MATCH ? AND docid = ?");
  return match.exec({'"' + word + '"', docid}) == 0 && match.hasRow() && match.integer(0) == 1;
}

// The engine merges the index's pieces a little after each write rather than all at once when
// many have piled up: a first index, built in many small steps, would otherwise stop the window
// for seconds at a time. The setting is kept in the file.
int mergeAsWritten(Database& database, const char* table) {
  return database.Execute(QString("INSERT INTO %1 (%1) VALUES ('automerge=8')").arg(table));
}

// A book indexed before the names had a table of their own gets it from the words' table: a
// second's work at 100,000 companies, where making the whole index anew would first drop
// hundreds of megabytes while the window waits.
int addNamesTable(Database& database) {
  return database.withCacheSize(-kIndexingCacheKiB, [&] {
    return database.inTransaction([&] {
      int error = database.Execute(kNamesTableSql);
      if (error == 0) error = mergeAsWritten(database, kNamesTable);
      if (error == 0)
        error = database.Execute(
            "INSERT INTO wikuFindNames (docid, name) SELECT docid, name FROM wikuFind");
      return error;
    });
  });
}

}  // namespace

int rebuild(Database& database) {
  return database.withCacheSize(-kIndexingCacheKiB, [&] {
    return database.inTransaction([&] {
      int error = 0;
      for (const Trigger& trigger : triggers(database))
        if (error == 0) error = database.Execute("DROP TRIGGER IF EXISTS " + trigger.name);
      for (const char* table : {kTextTable, kNamesTable, kPartsTable, kCompanyTable, kPendingTable})
        if (error == 0) error = database.Execute(QString("DROP TABLE IF EXISTS ") + table);
      for (const QString& statement : tableStatements())
        if (error == 0) error = database.Execute(statement);
      for (const char* table : {kTextTable, kNamesTable, kPartsTable})
        if (error == 0) error = mergeAsWritten(database, table);
      if (error == 0) error = createTriggers(database);
      if (error == 0) error = queueEveryCompany(database);
      return error;
    });
  });
}

int prepare(Database& database) {
  // Should that fail, the tables are not in place and the index is made anew.
  if (objectSql(database, kNamesTable).isEmpty() &&
      objectSql(database, kTextTable) == kTextTableSql)
    addNamesTable(database);
  const bool tablesInPlace = objectSql(database, kTextTable) == kTextTableSql &&
                             objectSql(database, kNamesTable) == kNamesTableSql &&
                             objectSql(database, kPartsTable) == kPartsTableSql &&
                             !objectSql(database, kCompanyTable).isEmpty() &&
                             !objectSql(database, kPendingTable).isEmpty();
  if (!tablesInPlace || !rowsAgree(database) || !indexAnswers(database)) return rebuild(database);
  bool triggersInPlace = true;
  for (const Trigger& trigger : triggers(database))
    triggersInPlace = triggersInPlace && !objectSql(database, trigger.name).isEmpty();
  if (triggersInPlace) return 0;
  // Without its triggers the index may have missed changes: every company is taken in anew.
  return database.inTransaction([&] {
    const int error = createTriggers(database);
    return error == 0 ? queueEveryCompany(database) : error;
  });
}

}  // namespace store::findschema
