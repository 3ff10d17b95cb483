#include "store/server_find_schema.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <iterator>

#include "store/book.h"
#include "store/errors.h"
#include "store/server_connection.h"
#include "store/server_schema.h"
#include "store/statements.h"

namespace store {
namespace {

const char* const kSuffixes[] = {kRef, kRefData, kRefCom, kRefComData, kRefMemo};

// The three changes a trigger is made for, each seeing its changed rows as a whole (one queue
// row per company and statement, not per row: an import queues each company once).
struct Event {
  const char* name;
  const char* rows;  // the transition tables it sees
};
const Event kEvents[] = {{"insert", "NEW TABLE AS wikufind_new"},
                         {"update", "OLD TABLE AS wikufind_old NEW TABLE AS wikufind_new"},
                         {"delete", "OLD TABLE AS wikufind_old"}};

QString triggerName(const QString& table, const char* event) {
  return QStringLiteral("wikuFind_%1_%2").arg(table, QLatin1String(event));
}

QStringList triggerStatements() {
  QStringList statements;
  for (const QString& book : bookPrefixes()) {
    for (const char* suffix : kSuffixes) {
      const QString table = Book(book).table(suffix);
      for (const Event& event : kEvents)
        statements << QStringLiteral(
                          "CREATE TRIGGER %1 AFTER %2 ON %3 REFERENCING %4 "
                          "FOR EACH STATEMENT EXECUTE FUNCTION wikuFind_queue('%5')")
                          .arg(triggerName(table, event.name), QString(event.name).toUpper(), table,
                               QLatin1String(event.rows), book);
    }
  }
  return statements;
}

// The queue is written with its owner's rights, so that a login that may change the books
// needs no rights on the index to do so.
const char* const kQueueFunction = R"(
CREATE FUNCTION wikuFind_queue() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
SET search_path FROM CURRENT AS $body$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO wikuFindPending (book, refkey) SELECT DISTINCT TG_ARGV[0], refkey FROM wikufind_new;
  ELSIF TG_OP = 'DELETE' THEN
    INSERT INTO wikuFindPending (book, refkey) SELECT DISTINCT TG_ARGV[0], refkey FROM wikufind_old;
  ELSE
    INSERT INTO wikuFindPending (book, refkey)
    SELECT TG_ARGV[0], refkey FROM wikufind_old UNION SELECT TG_ARGV[0], refkey FROM wikufind_new;
  END IF;
  RETURN NULL;
END
$body$)";

// The rows of STATEMENTS run one after the other, each given BOUND, how many rows are still
// wanted and how many were found before it, until MOST are found: a search read a tier at a
// time stops at its page in one trip to the server. Each statement is planned with the values
// bound, so that the indexes serve.
const char* const kFirstFunction = R"(
CREATE FUNCTION wikuFind_first(statements text[], bound text[], most bigint)
RETURNS TABLE (id bigint, book text, ref text, score integer) LANGUAGE plpgsql STABLE AS $body$
DECLARE
  statement text;
  found bigint := 0;
  taken bigint;
BEGIN
  FOREACH statement IN ARRAY statements LOOP
    EXIT WHEN found >= most;
    RETURN QUERY EXECUTE statement USING bound, most - found, found;
    GET DIAGNOSTICS taken = ROW_COUNT;
    found := found + taken;
  END LOOP;
END
$body$)";

// Whoever may read or change the books may do the same with the index: an index made at a
// program's start after the logins were given their rights gets theirs as well.
const char* const kSameRights = R"(
DO $body$
DECLARE
  granted record;
BEGIN
  FOR granted IN
    SELECT DISTINCT a.grantee, a.privilege_type FROM pg_class c, aclexplode(c.relacl) a
    WHERE c.oid = 'clientesRef'::regclass AND a.grantee <> c.relowner
      AND a.privilege_type IN ('SELECT', 'INSERT', 'UPDATE', 'DELETE')
  LOOP
    EXECUTE format('GRANT %s ON wikuFind, wikuFindPending TO %s', granted.privilege_type,
                   CASE WHEN granted.grantee = 0 THEN 'PUBLIC'
                        ELSE granted.grantee::regrole::text END);
  END LOOP;
END
$body$)";

bool hasFirstFunction(ServerConnection& connection) {
  ServerRows first;
  return connection.exec(
             "SELECT to_regprocedure('wikuFind_first(text[], text[], bigint)') IS NOT NULL", {},
             &first) == errNone &&
         first.count() == 1 && first.text(0, 0) == QLatin1String("t");
}

// Whether every part of the index is in place: both tables with their columns and indexes, the
// functions and each trigger.
bool indexWhole(ServerConnection& connection) {
  const QHash<QString, QStringList> kColumns{
      {"wikufind", {"id", "book", "refkey", "ref", "name", "words", "parts"}},
      {"wikufindpending", {"id", "book", "refkey"}}};
  for (auto table = kColumns.cbegin(); table != kColumns.cend(); ++table) {
    QHash<QString, QSet<QString>> present;
    if (readServerColumns(connection, present, table.key()) != errNone) return false;
    for (const QString& column : table.value())
      if (!present.value(table.key()).contains(column)) return false;
  }
  ServerRows indexes;
  const QStringList kIndexes{"wikufind_words", "wikufind_parts", "wikufind_name",
                             "wikufind_wholewords", "wikufindpending_key"};
  if (connection.exec("SELECT count(to_regclass(i)) FROM unnest($1::text[]) i",
                      {"{" + kIndexes.join(',') + "}"}, &indexes) != errNone ||
      indexes.count() != 1 || indexes.number(0, 0) != kIndexes.size())
    return false;
  if (!hasFirstFunction(connection)) return false;
  QStringList tables;
  for (const QString& book : bookPrefixes())
    for (const char* suffix : kSuffixes) tables << Book(book).table(suffix).toLower();
  ServerRows triggers;
  const int error = connection.exec(
      "SELECT count(*) FROM pg_trigger t JOIN pg_proc p ON p.oid = t.tgfoid "
      "WHERE p.proname = 'wikufind_queue' AND t.tgrelid::regclass::text = ANY($1::text[])",
      {"{" + tables.join(',') + "}"}, &triggers);
  return error == errNone && triggers.count() == 1 &&
         triggers.number(0, 0) == qsizetype(std::size(kEvents)) * tables.size();
}

int queueEveryCompany(ServerConnection& connection) {
  int error = errNone;
  for (const QString& book : bookPrefixes())
    if (error == errNone)
      error =
          connection.exec(QStringLiteral("INSERT INTO wikuFindPending (book, refkey) "
                                         "SELECT $1, refkey FROM %1 WHERE ref <> '' ORDER BY id")
                              .arg(Book(book).table(kRef)),
                          {book});
  return error;
}

}  // namespace

int createServerFindTables(ServerConnection& connection) {
  QStringList statements{
      "CREATE EXTENSION IF NOT EXISTS pg_trgm", "DROP TABLE IF EXISTS wikuFind, wikuFindPending",
      "DROP FUNCTION IF EXISTS wikuFind_queue() CASCADE",
      "DROP FUNCTION IF EXISTS wikuFind_first(text[], text[], bigint)",
      // NAME, WORDS and PARTS are folded words with a blank before and after each, so that
      // the start of a word is a blank followed by it. WORDS holds the name's and the others';
      // PARTS the inner parts of numbers, which are more than half of the text but looked in
      // only for a number: kept apart, the text each search reads and scores is the smaller.
      "CREATE TABLE wikuFind (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
      "book text NOT NULL, refkey text NOT NULL, ref text NOT NULL, name text NOT NULL, "
      "words text NOT NULL, parts text NOT NULL)",
      "CREATE UNIQUE INDEX wikuFind_key ON wikuFind (book, md5(refkey))",
      "CREATE INDEX wikuFind_words ON wikuFind USING gin (words gin_trgm_ops)",
      "CREATE INDEX wikuFind_parts ON wikuFind USING gin (parts gin_trgm_ops)",
      // A word looked for alone is found tier by tier: as a word of the name, and as a whole
      // word anywhere, which trigrams would find among many rows that only look alike, and
      // of which the server keeps counts of the commonest, so that it knows a word that none
      // holds whole.
      "CREATE INDEX wikuFind_name ON wikuFind USING gin (name gin_trgm_ops)",
      "CREATE INDEX wikuFind_wholeWords ON wikuFind USING gin (string_to_array(words, ' '))",
      "CREATE TABLE wikuFindPending (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
      "book text NOT NULL, refkey text NOT NULL)",
      // A company's queued rows are taken together, so that it is read and written once.
      "CREATE INDEX wikuFindPending_key ON wikuFindPending (book, md5(refkey))", kQueueFunction,
      kFirstFunction};
  statements << triggerStatements() << kSameRights;
  int error = errNone;
  for (const QString& statement : statements)
    if (error == errNone) error = connection.exec(statement);
  return error == errNone ? queueEveryCompany(connection) : error;
}

int prepareServerFind(ServerConnection& connection) {
  if (indexWhole(connection)) return errNone;
  // Programs starting at the same time make it once: the others wait and find it whole.
  int error = connection.begin();
  if (error == errNone)
    error = connection.exec("SELECT pg_advisory_xact_lock(hashtext('wikuFind prepare'))");
  // An index made before the search had its function of the server gets the function alone:
  // its rows stay, where making it anew would leave the searches short for a minute or more.
  if (error == errNone && !hasFirstFunction(connection)) error = connection.exec(kFirstFunction);
  if (error == errNone && !indexWhole(connection)) error = createServerFindTables(connection);
  if (error == errNone) return connection.commit();
  connection.rollback();
  return error;
}

}  // namespace store
