#include "store/server_find.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "store/book.h"
#include "store/errors.h"
#include "store/find_matching.h"
#include "store/find_words.h"
#include "store/server_connection.h"
#include "store/server_find_schema.h"
#include "store/server_find_texts.h"
#include "store/textkey.h"

namespace store {
namespace {

// Words beyond this many still have to be in a company but no longer add to its score, as
// in the file's index.
constexpr int kMostScoredWords = 24;

// Companies whose texts are read with one statement per table when a window asks for the
// place of one: about the rows a window shows.
constexpr int kTextsReadTogether = 20;

// Companies brought in after which the index's statistics are refreshed.
constexpr int kAnalyzedAfter = 1000;

// Whether this login may bring queued changes into the index.
constexpr const char* kMayBringIn =
    "has_table_privilege('wikuFindPending', 'UPDATE') AND "
    "has_table_privilege('wikuFind', 'INSERT')";

// TEXTS as an array's literal for a bound value: every element quoted, so that none is read
// as the literal's syntax.
QString textArray(const QStringList& texts) {
  QStringList quoted;
  for (QString text : texts) {
    text.replace('\\', QLatin1String("\\\\"));
    text.replace('"', QLatin1String("\\\""));
    quoted << '"' + text + '"';
  }
  return '{' + quoted.join(',') + '}';
}

// WORD as a LIKE pattern's literal part. The words hold only letters and digits; the pattern's
// own characters are escaped all the same, so that a text is never read as a pattern.
QString likeLiteral(const QString& word) {
  QString escaped = word;
  escaped.replace('\\', QLatin1String("\\\\"));
  escaped.replace('%', QLatin1String("\\%"));
  escaped.replace('_', QLatin1String("\\_"));
  return escaped;
}

// Space-separated words with a blank before and after each.
QString blanked(const QStringList& parts) {
  QString text = QStringLiteral(" ");
  for (const QString& part : parts)
    if (!part.isEmpty()) text += part + ' ';
  return text;
}

}  // namespace

struct ServerFinder::LastResults {
  QList<FoundCompany> found;
  QHash<QString, CompanyContent> texts;  // by book, newline, name key

  // The texts of COMPANY, read together with those of the next results not read yet: a
  // window's rows ask for their places one after the other.
  const CompanyContent* textsOf(ServerConnection& connection, const FoundCompany& company);
};

ServerFinder::ServerFinder(ServerConnection& connection, int& broughtIn)
    : m_connection(connection), m_last(std::make_unique<LastResults>()), m_broughtIn(broughtIn) {}

ServerFinder::~ServerFinder() = default;

int ServerFinder::prepare() {
  return prepareServerFind(m_connection);
}

int ServerFinder::catchUp(int limit, bool* more) {
  // Only to be current for the next search: that search looks at the queue in its own
  // statement, so that a key costs one trip to the server while nothing is queued.
  if (!more && limit >= 0) {
    m_caughtUpAtSearch = std::max(limit, m_caughtUpAtSearch.value_or(0));
    return errNone;
  }
  return bringIn(limit, more);
}

int ServerFinder::queued(bool& any) {
  ServerRows left;
  const int error = m_connection.exec("SELECT EXISTS (SELECT 1 FROM wikuFindPending)", {}, &left);
  any = error == errNone && left.count() == 1 && left.text(0, 0) == QLatin1String("t");
  return error;
}

int ServerFinder::bringIn(int limit, bool* more) {
  // A login that may only read leaves the queue to the others.
  bool mayWrite = false;
  const auto queued = [&] {
    ServerRows left;
    const bool any =
        m_connection.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM wikuFindPending), %1")
                              .arg(QLatin1String(kMayBringIn)),
                          {}, &left) == errNone &&
        left.count() == 1 && left.text(0, 0) == QLatin1String("t");
    mayWrite = left.count() == 1 && left.text(0, 1) == QLatin1String("t");
    return any;
  };
  if (more) *more = false;
  if (!queued()) return errNone;
  if (!mayWrite) return errNotPermitted;
  int error = m_connection.begin();
  // Rows another wiKu is bringing in are left to it.
  ServerRows pending;
  if (error == errNone)
    error = m_connection.exec(
        "SELECT id, book, refkey FROM wikuFindPending ORDER BY id LIMIT $1::bigint "
        "FOR UPDATE SKIP LOCKED",
        {limit < 0 ? std::nullopt : std::optional<QString>(QString::number(limit))}, &pending);
  QStringList ids;
  QHash<QString, QStringList> keysOfBook;
  QSet<QString> seen;
  for (int i = 0; i < pending.count(); ++i) {
    ids << pending.text(i, 0);
    const QString book = pending.text(i, 1), key = pending.text(i, 2);
    if (!bookPrefixes().contains(book) || seen.contains(book + '\n' + key)) continue;
    seen.insert(book + '\n' + key);
    keysOfBook[book] << key;
  }
  // The same companies' later rows come along: a company changed in several tables, or again,
  // is read and written once rather than once for each.
  for (const QString& book : bookPrefixes()) {
    const QStringList keys = keysOfBook.value(book);
    if (error != errNone || keys.isEmpty() || limit < 0) continue;
    ServerRows later;
    error = m_connection.exec(
        "SELECT id FROM wikuFindPending WHERE book = $1 AND md5(refkey) = ANY (ARRAY("
        "SELECT md5(k) FROM json_array_elements_text($2::json) k)) "
        "AND refkey IN (SELECT json_array_elements_text($2::json)) "
        "AND NOT id = ANY ($3::bigint[]) FOR UPDATE SKIP LOCKED",
        {book, jsonArray(keys), "{" + ids.join(',') + "}"}, &later);
    for (int i = 0; i < later.count(); ++i) ids << later.text(i, 0);
  }
  // Two wiKu may have taken changes of one company: the second waits for the first and then
  // reads what it committed, so an older reading never lands last. Taken in one order by all,
  // so that none waits for another that waits for it.
  if (error == errNone && !seen.isEmpty())
    error = m_connection.exec(
        "SELECT pg_advisory_xact_lock(hashtext('wikuFind'), h) FROM "
        "(SELECT DISTINCT hashtext(c) AS h FROM json_array_elements_text($1::json) c ORDER BY h) s",
        {jsonArray(seen.values())});
  for (const QString& book : bookPrefixes()) {
    const QStringList keys = keysOfBook.value(book);
    if (error != errNone || keys.isEmpty()) continue;
    QHash<QString, CompanyContent> companies;
    error = readServerCompanies(m_connection, book, keys, companies);
    if (error == errNone)
      error = m_connection.exec(
          "DELETE FROM wikuFind WHERE book = $1 AND md5(refkey) IN "
          "(SELECT md5(k) FROM json_array_elements_text($2::json) k)",
          {book, jsonArray(keys)});
    // Added in the queue's order, which is the order of equal matches.
    QStringList refkeys, names, nameWords, words, parts;
    for (const QString& key : keys) {
      const auto company = companies.constFind(key);
      if (company == companies.cend()) continue;
      const IndexedText text = indexedText(*company);
      refkeys << key;
      names << company->name;
      nameWords << blanked({text.name});
      words << blanked({text.name, text.body});
      parts << blanked({text.digits});
    }
    m_broughtIn += int(refkeys.size());
    if (error == errNone && !refkeys.isEmpty())
      error = m_connection.exec(
          "INSERT INTO wikuFind (book, refkey, ref, name, words, parts) "
          "SELECT $1, k, r, n, w, p FROM ROWS FROM (json_array_elements_text($2::json), "
          "json_array_elements_text($3::json), json_array_elements_text($4::json), "
          "json_array_elements_text($5::json), json_array_elements_text($6::json)) "
          "WITH ORDINALITY AS c(k, r, n, w, p, o) ORDER BY o",
          {book, jsonArray(refkeys), jsonArray(names), jsonArray(nameWords), jsonArray(words),
           jsonArray(parts)});
  }
  if (error == errNone && !ids.isEmpty())
    error = m_connection.exec("DELETE FROM wikuFindPending WHERE id = ANY($1::bigint[])",
                              {"{" + ids.join(',') + "}"});
  if (error == errNone)
    error = m_connection.commit();
  else
    m_connection.rollback();
  // The server's own statistics follow many new rows only after a while: until then it would
  // plan a search as on the empty index. The vacuum merges the rows still pending in the
  // trigram indexes as well, which each search would read through until then (at 20,000
  // companies a key took several times as long). Whoever owns the index refreshes them once
  // the queue is done with (a full step may have taken its last rows); the others leave it to
  // the owner or to the server.
  const bool drained = error == errNone && (limit < 0 || pending.count() < limit || !queued());
  if (drained && m_broughtIn >= kAnalyzedAfter) {
    m_broughtIn = 0;
    ServerRows owner;
    const bool owned = m_connection.exec(
                           "SELECT pg_has_role(relowner, 'USAGE') FROM pg_class "
                           "WHERE oid = 'wikuFind'::regclass",
                           {}, &owner) == errNone &&
                       owner.count() == 1 && owner.text(0, 0) == QLatin1String("t");
    // The vacuum takes a second or two at 100,000 companies: it runs on a connection of its
    // own while the window goes on. A vacuum cannot run inside a transaction, and another
    // connection would not see the rows of one the caller holds open: that one gets the
    // statistics alone, in it.
    if (owned && m_connection.inTransaction())
      m_connection.exec("ANALYZE wikuFind");
    else if (owned)
      m_connection.startAside("VACUUM (ANALYZE) wikuFind");
  }
  if (error == errNone && more) *more = queued() && mayWrite;
  return error;
}

int ServerFinder::searchOneWord(const QString& word, const QString& activeBook, int limit,
                                QList<FoundCompany>& found, bool* queued) {
  // The same scores as for several words, a tier at a time: the first rows, in the index's
  // order, that hold the word in the tier's way (through the trigram indexes, or along the
  // index's order when many do), less those of earlier tiers. All of these were found already
  // in this book ($3, the rows so far, is at least as many), so that the rows read are bounded
  // without asking the server to estimate two conditions that go together, which it would
  // take as independent, then read every row for a tier that has none. The rows of earlier
  // tiers are dropped by looking for the word plainly in the long words: the server would
  // estimate a pattern on them against its statistics of those long texts, which costs more
  // than the rest of the tier's planning. $1[1] to $1[4] are the word whole, as a start,
  // inside a number and alone; the books follow.
  struct Tier {
    int score;
    const char* holding;
    const char* notEarlier;
  };
  static const Tier kTiers[] = {
      {5, "name LIKE $1[1]", "true"},
      {4, "name LIKE $1[2]", "name NOT LIKE $1[1]"},
      // Through the whole words' index, whose counts of the commonest words tell the server
      // how many hold one; when it reads along the index's order instead, the plain look
      // for the word comes first, so that few rows' words are split.
      {3, "strpos(words, ' ' || $1[4] || ' ') > 0 AND string_to_array(words, ' ') @> ARRAY[$1[4]]",
       "name NOT LIKE $1[2]"},
      {2, "words LIKE $1[2]", "name NOT LIKE $1[2] AND strpos(words, ' ' || $1[4] || ' ') = 0"},
      {1, "parts LIKE $1[3]", "strpos(words, ' ' || $1[4]) = 0"}};
  const QString literal = likeLiteral(word);
  QStringList bound{"% " + literal + " %", "% " + literal + '%',
                    "% " + QString(QChar(findwords::kPartMark)) + literal + '%', word};
  QStringList books{activeBook};
  for (const QString& book : bookPrefixes())
    if (book != activeBook) books << book;
  QStringList statements;
  for (const QString& book : books) {
    bound << book;
    for (const Tier& tier : kTiers) {
      if (tier.score == 1 && !findwords::looksInsideNumbers(word)) continue;
      statements << QStringLiteral(
                        "SELECT id, book, ref, %1 FROM (SELECT id, book, ref, name, words "
                        "FROM wikuFind WHERE book = $1[%2] AND %3 ORDER BY id LIMIT $2 + $3) t "
                        "WHERE %4 ORDER BY id LIMIT $2")
                        .arg(tier.score)
                        .arg(bound.size())
                        .arg(QLatin1String(tier.holding), QLatin1String(tier.notEarlier));
    }
  }
  // The same statement for every word, whose tiers are planned inside it: kept prepared.
  return firstRows("SELECT * FROM wikuFind_first($3::text[], $4::text[], $5::bigint)",
                   {textArray(statements), textArray(bound), QString::number(qMax(limit, 0))}, true,
                   activeBook, found, queued);
}

int ServerFinder::searchOnce(const QStringList& words, const QString& activeBook, int limit,
                             QList<FoundCompany>& found, bool* queued) {
  // A word alone, the most that is typed, is read a tier of equal scores at a time: its first
  // page is found without scoring every company that holds it.
  if (words.size() == 1 && bookPrefixes().contains(activeBook))
    return searchOneWord(words.first(), activeBook, limit, found, queued);
  // Every word starts a word of the company, or, a number, is inside one of its numbers; a
  // name's word scores before another, a whole word before a start, a start before a part.
  QStringList bound;
  QStringList conditions, scores;
  const auto boundHere = [&] { return QStringLiteral("($3::text[])[%1]").arg(bound.size()); };
  for (int i = 0; i < words.size(); ++i) {
    const QString word = likeLiteral(words[i]);
    bound << "% " + word + '%';
    const QString start = boundHere();
    QString condition = "words LIKE " + start;
    // A word that no number holds starts a word of every row found: its start elsewhere is
    // not looked at again in the long words.
    QString elsewhere = QStringLiteral("ELSE 2");
    if (findwords::looksInsideNumbers(words[i])) {
      bound << "% " + QString(QChar(findwords::kPartMark)) + word + '%';
      condition = QStringLiteral("(%1 OR parts LIKE %2)").arg(condition, boundHere());
      elsewhere = QStringLiteral("WHEN words LIKE %1 THEN 2 ELSE 1").arg(start);
    }
    conditions << condition;
    if (i >= kMostScoredWords) continue;
    bound << "% " + word + " %";
    scores << QStringLiteral(
                  "CASE WHEN name LIKE %1 THEN 5 WHEN name LIKE %2 THEN 4 "
                  "WHEN words LIKE %1 THEN 3 %3 END")
                  .arg(boundHere(), start, elsewhere);
  }
  return firstRows(QStringLiteral("SELECT id, book, ref, %1 AS score FROM wikuFind WHERE %2 "
                                  "ORDER BY book = $2 DESC, score DESC, id LIMIT $4::bigint")
                       .arg(scores.join(" + "), conditions.join(" AND ")),
                   {textArray(bound), QString::number(qMax(limit, 0))}, false, activeBook, found,
                   queued);
}

int ServerFinder::firstRows(const QString& rows, const QStringList& values, bool kept,
                            const QString& activeBook, QList<FoundCompany>& found, bool* queued) {
  // One statement, so one trip to the server and one snapshot for all the tiers; with QUEUED
  // it tells as well whether changes wait that this login may bring in. Either way of finding
  // the rows gives them in this order.
  ServerRows read;
  const QString statement =
      QStringLiteral(
          "SELECT f.id, f.book, f.ref, f.score, q.queued FROM (SELECT $1::boolean "
          "AND EXISTS (SELECT 1 FROM wikuFindPending) AND %1 AS queued) q "
          "LEFT JOIN LATERAL (%2) f ON true "
          "ORDER BY f.book = $2 DESC, f.score DESC, f.id")
          .arg(QLatin1String(kMayBringIn), rows);
  const ServerValues bound = ServerValues{QLatin1String(queued ? "t" : "f"), activeBook} +
                             ServerValues(values.cbegin(), values.cend());
  const int error = kept ? m_connection.execKept(statement, bound, &read)
                         : m_connection.exec(statement, bound, &read);
  if (error != errNone) return error;
  if (queued) *queued = read.count() > 0 && read.text(0, 4) == QLatin1String("t");
  for (int i = 0; i < read.count(); ++i)
    if (!read.isNull(i, 0))
      found.append({read.text(i, 1), read.text(i, 2), int(read.number(i, 3)), read.number(i, 0)});
  return errNone;
}

int ServerFinder::search(const QString& text, const QString& activeBook, int limit,
                         QList<FoundCompany>& found, int /*named: the names come with the rows*/) {
  found.clear();
  *m_last = {};
  QStringList words = findwords::words(text);
  if (words.isEmpty()) return errNone;
  // The longest words narrow the rows most and are the ones scored.
  std::stable_sort(words.begin(), words.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  bool queued = false;
  int error = searchOnce(words, activeBook, limit, found, m_caughtUpAtSearch ? &queued : nullptr);
  if (error == errNone && queued) {
    // Changes were waiting: they are taken in and the words looked for again.
    found.clear();
    bringIn(*m_caughtUpAtSearch, nullptr);
    error = searchOnce(words, activeBook, limit, found, nullptr);
  }
  if (error != errNone && error != errServerGone && error != errNotPermitted) {
    // An index that lost a part is made anew and searched again.
    found.clear();
    error = prepare();
    if (error == errNone) error = bringIn(-1, nullptr);
    if (error == errNone) error = searchOnce(words, activeBook, limit, found, nullptr);
  }
  if (error == errNone) m_caughtUpAtSearch.reset();
  m_last->found = found;
  return error;
}

int ServerFinder::name(FoundCompany& company) {
  if (!company.name.isEmpty()) return errNone;
  ServerRows rows;
  const int error = m_connection.exec("SELECT ref FROM wikuFind WHERE id = $1",
                                      {QString::number(company.docid)}, &rows);
  if (error != errNone) return error;
  if (rows.count() == 0) return errNoCurrentRecord;
  company.name = rows.text(0, 0);
  return errNone;
}

const CompanyContent* ServerFinder::LastResults::textsOf(ServerConnection& connection,
                                                         const FoundCompany& company) {
  const QString key = company.book + '\n' + nameKey(company.name);
  if (const auto read = texts.constFind(key); read != texts.cend()) return &*read;
  QHash<QString, QStringList> keysOfBook{{company.book, {nameKey(company.name)}}};
  qsizetype next = 0;
  while (next < found.size() && found[next].docid != company.docid) ++next;
  for (int taken = 1; ++next < found.size() && taken < kTextsReadTogether;) {
    const FoundCompany& other = found[next];
    if (other.name.isEmpty() || texts.contains(other.book + '\n' + nameKey(other.name))) continue;
    keysOfBook[other.book] << nameKey(other.name);
    ++taken;
  }
  for (auto book = keysOfBook.cbegin(); book != keysOfBook.cend(); ++book) {
    QHash<QString, CompanyContent> companies;
    if (readServerCompanies(connection, book.key(), book.value(), companies) != errNone)
      return nullptr;
    for (auto read = companies.cbegin(); read != companies.cend(); ++read)
      texts.insert(book.key() + '\n' + read.key(), read.value());
  }
  const auto read = texts.constFind(key);
  return read == texts.cend() ? nullptr : &*read;
}

FoundPlace ServerFinder::place(const FoundCompany& company, const QString& text) {
  const CompanyContent* companyTexts = m_last->textsOf(m_connection, company);
  return companyTexts ? placeIn(*companyTexts, text) : FoundPlace();
}

}  // namespace store
