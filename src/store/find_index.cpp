#include "store/find_index.h"

#include <QCache>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <map>
#include <optional>

#include "store/book.h"
#include "store/errors.h"
#include "store/find_company.h"
#include "store/find_index_private.h"
#include "store/find_matching.h"
#include "store/find_words.h"
#include "store/query.h"
#include "store/textkey.h"

namespace store {
namespace {

using namespace findschema;

// More words than this are looked for by the index with the longest of them, and the others
// are checked in the rows it gives: the engine's query would grow too deep.
constexpr int kMostIndexedWords = 24;

// A row's docid carries its book in its lowest bit: the book's place among the prefixes.
int bookBit(const QString& book) {
  return int(bookPrefixes().indexOf(book));
}

// The engine's query for WORDS: each word quoted, so nothing in it is read as syntax (it holds
// only letters and digits anyway), and asked for whole and as a start. For each phrase of the
// query, the points a hit of it is worth.
struct Terms {
  QString match;
  struct Phrase {
    int word;
    int nameHit, bodyHit;  // what a hit in the name or the other words is worth
  };
  QList<Phrase> phrases;
};

Terms termsOf(const QStringList& words) {
  Terms terms;
  QStringList parts;
  for (int i = 0; i < words.size(); ++i) {
    // A name's word before another, a whole word before a start.
    parts << QString("\"%1\" OR \"%1*\"").arg(words[i]);
    terms.phrases << Terms::Phrase{i, 5, 3} << Terms::Phrase{i, 4, 2};
  }
  terms.match = parts.join(' ');
  return terms;
}

// How well a row matched, from the columns each phrase has hits in (matchinfo 'b': one bit per
// column, a 32-bit word per phrase): each word counts by its best place.
int scoreOf(QByteArrayView matchinfo, const Terms& terms, int words) {
  enum Column : quint32 { Name = 1, Body = 2 };
  QVarLengthArray<int, 32> best(words, 0);
  for (int phrase = 0; phrase < terms.phrases.size(); ++phrase) {
    quint32 columns = 0;
    if ((phrase + 1) * 4 <= matchinfo.size()) memcpy(&columns, matchinfo.data() + phrase * 4, 4);
    const Terms::Phrase& p = terms.phrases[phrase];
    const int points = columns & Name ? p.nameHit : columns & Body ? p.bodyHit : 0;
    best[p.word] = qMax(best[p.word], points);
  }
  int score = 0;
  for (const int points : best) score += points;
  return score;
}

// The companies a number is found in, by docid, each with what its best hit is worth.
using Hits = std::vector<std::pair<qint64, int>>;

// What a hit of the number in HITS for DOCID is worth; 0 without one.
int pointsIn(const Hits& hits, qint64 docid) {
  const auto at = std::lower_bound(hits.begin(), hits.end(), std::pair<qint64, int>(docid, 0));
  return at != hits.end() && at->first == docid ? at->second : 0;
}

// A company found, with what its words are worth.
struct Hit {
  qint64 docid;
  int score;
};

// The order of the results: the active book's first, the better first, then the index's order.
struct Ranking {
  int activeBit;
  bool isActive(qint64 docid) const { return (docid & 1) == activeBit; }
  bool operator()(const Hit& a, const Hit& b) const {
    if (isActive(a.docid) != isActive(b.docid)) return isActive(a.docid);
    if (a.score != b.score) return a.score > b.score;
    return a.docid < b.docid;
  }
};

// The best LIMIT of HITS, best first.
void keepBest(std::vector<Hit>& hits, const Ranking& ranking, int limit) {
  const auto end = hits.begin() + qMin<qsizetype>(qMax(limit, 0), qsizetype(hits.size()));
  std::partial_sort(hits.begin(), end, hits.end(), ranking);
  hits.erase(end, hits.end());
}

const char* const kScoredMatch =
    "SELECT docid, matchinfo(wikuFind, 'b') FROM wikuFind WHERE wikuFind MATCH ? ORDER BY docid";

// Whether WORD is the start of a word of the indexed TEXT (space-separated words).
bool startsAWord(const QString& text, const QString& word) {
  for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
    if (at == 0 || text[at - 1] == u' ') return true;
  return false;
}

}  // namespace

struct FindIndex::Impl {
  explicit Impl(Database& db) : database(db), reader(db) {}
  Database& database;
  CompanyReader reader;
  qint64 nextNumber = -1;  // the next docid, without its book bit
  // The names and texts of the companies last shown, by docid: a person types a word key by
  // key, and each key shows mostly the companies the key before showed. They are forgotten
  // whenever the index may have changed: a docid freed by a deleted company can be given to
  // another one.
  QCache<qint64, QString> names{1000};
  QCache<qint64, CompanyContent> contents{100};
  qint64 fileVersion = -1;  // what the engine last said of other connections' commits
  std::map<QString, std::unique_ptr<Query>> statements;

  // The statement of that text, prepared once for this index object.
  Query& statement(const QString& text) {
    std::unique_ptr<Query>& query = statements[text];
    if (!query) query = std::make_unique<Query>(database, text);
    return *query;
  }
  void forgetShown() {
    names.clear();
    contents.clear();
  }
  // Forgets the companies shown when another connection has written to the file since.
  void forgetShownIfWritten() {
    Query& version = statement("PRAGMA data_version");
    if (version.exec() != 0 || !version.hasRow() || version.integer(0) == fileVersion) return;
    fileVersion = version.integer(0);
    forgetShown();
  }
  // Ends the reads a search stopped early or left on their one row, which would keep the file
  // locked against other programs' writes while the results are on screen.
  void endReads() {
    for (const auto& [text, query] : statements) query->reset();
  }

  int removeCompany(const QString& book, const QString& key);
  int addCompany(const QString& book, const CompanyContent& company);
  int numberHits(const QString& number, Hits& hits);
  int holdsEvery(qint64 docid, const QStringList& words, bool& holds);
  int bestOfOneWord(const QString& word, const Ranking& ranking, int limit, std::vector<Hit>& hits);
  int bestOfAll(const QStringList& words, const Ranking& ranking, int limit,
                std::vector<Hit>& hits);
  int searchOnce(const QStringList& words, const QString& activeBook, int limit, int named,
                 QList<FoundCompany>& found);
  int nameOf(FoundCompany& company);
};

int FindIndex::Impl::removeCompany(const QString& book, const QString& key) {
  Query& rows = statement("SELECT docid FROM wikuFindCompanies WHERE book = ? AND nameKey = ?");
  QList<qint64> docids;
  for (int error = rows.exec({book, key}); error == 0 && rows.hasRow(); error = rows.next())
    docids << rows.integer(0);
  Query& text = statement("DELETE FROM wikuFind WHERE docid = ?");
  Query& names = statement("DELETE FROM wikuFindNames WHERE docid = ?");
  Query& parts = statement("DELETE FROM wikuFindParts WHERE docid = ?");
  Query& company = statement("DELETE FROM wikuFindCompanies WHERE docid = ?");
  for (const qint64 docid : docids) {
    for (Query* row : {&text, &names, &parts, &company})
      if (const int error = row->exec({docid}); error != 0) return error;
  }
  return 0;
}

int FindIndex::Impl::addCompany(const QString& book, const CompanyContent& company) {
  if (nextNumber < 0) {
    Query last(database, "SELECT max(docid) FROM wikuFindCompanies");
    const int error = last.exec();
    if (error != 0) return error;
    nextNumber = (last.hasRow() ? last.integer(0) >> 1 : 0) + 1;
  }
  const qint64 docid = (nextNumber++ << 1) | bookBit(book);
  const IndexedText text = indexedText(company);
  Query& companyRow =
      statement("INSERT INTO wikuFindCompanies (docid, book, name, nameKey) VALUES (?, ?, ?, ?)");
  int error = companyRow.exec({docid, book, company.name, upperKey(company.name)});
  if (error != 0) return error;
  Query& textRow = statement("INSERT INTO wikuFind (docid, name, body) VALUES (?, ?, ?)");
  error = textRow.exec({docid, text.name, text.body});
  if (error != 0) return error;
  Query& nameRow = statement("INSERT INTO wikuFindNames (docid, name) VALUES (?, ?)");
  error = nameRow.exec({docid, text.name});
  if (error != 0) return error;
  Query& partsRow = statement("INSERT INTO wikuFindParts (docid, parts) VALUES (?, ?)");
  return partsRow.exec({docid, text.digits});
}

FindIndex::FindIndex(Database& database) : d(std::make_unique<Impl>(database)) {}

FindIndex::~FindIndex() = default;

int FindIndex::prepare() {
  return findschema::prepare(d->database);
}

int FindIndex::catchUp(int limit, bool* more) {
  // Most searches find nothing queued: no write lock is taken for them.
  if (more) *more = false;
  bool any = false;
  if (queued(any) != 0 || !any) return 0;
  const int error = d->database.withCacheSize(-kIndexingCacheKiB, [&] {
    return d->database.inTransaction([&] {
      Query pending(d->database,
                    "SELECT rowid, book, ref FROM wikuFindPending ORDER BY rowid LIMIT ?");
      int error = pending.exec({limit < 0 ? -1 : limit});
      qint64 lastRow = 0;
      QSet<QString> done;
      QList<QPair<QString, QString>> companies;
      for (; error == 0 && pending.hasRow(); error = pending.next()) {
        lastRow = pending.integer(0);
        const QString book = pending.text(1), name = pending.text(2);
        if (bookBit(book) < 0) continue;
        const QString key = upperKey(name);
        if (!done.contains(book + '\n' + key)) {
          done.insert(book + '\n' + key);
          companies.append({book, name});
        }
      }
      for (const auto& [book, name] : companies) {
        if (error == 0) error = d->removeCompany(book, upperKey(name));
        CompanyContent company;
        if (error == 0 && d->reader.read(book, name, company)) error = d->addCompany(book, company);
      }
      Query clear(d->database, "DELETE FROM wikuFindPending WHERE rowid <= ?");
      return error == 0 ? clear.exec({lastRow}) : error;
    });
  });
  d->forgetShown();
  if (more) queued(*more);
  return error;
}

int FindIndex::queued(bool& any) {
  Query& left = d->statement("SELECT EXISTS (SELECT 1 FROM wikuFindPending)");
  const int error = left.exec();
  any = error == 0 && left.hasRow() && left.integer(0) == 1;
  left.reset();
  return error;
}

// A number is found by its words in the text table as any word is, or else, for a point, among
// the inner parts of the numbers.
int FindIndex::Impl::numberHits(const QString& number, Hits& hits) {
  const Terms terms = termsOf({number});
  Query& words = statement(kScoredMatch);
  Hits inWords, inParts;
  int error = words.exec({terms.match});
  for (; error == 0 && words.hasRow(); error = words.next())
    inWords.emplace_back(words.integer(0), scoreOf(words.bytes(1), terms, 1));
  Query& parts =
      statement("SELECT docid FROM wikuFindParts WHERE wikuFindParts MATCH ? ORDER BY docid");
  if (error == 0)
    error = parts.exec({QString("\"%1%2*\"").arg(QChar(findwords::kPartMark), number)});
  for (; error == 0 && parts.hasRow(); error = parts.next())
    inParts.emplace_back(parts.integer(0), 1);
  if (error != 0) return error;
  hits.clear();
  hits.reserve(inWords.size() + inParts.size());
  // Both lists come by docid; a company in both keeps its better hit, which sorts last.
  std::merge(inWords.begin(), inWords.end(), inParts.begin(), inParts.end(),
             std::back_inserter(hits));
  const auto kept = std::unique(hits.rbegin(), hits.rend(),
                                [](const auto& a, const auto& b) { return a.first == b.first; });
  hits.erase(hits.begin(), kept.base());
  return 0;
}

// Whether the company of DOCID holds every one of WORDS, looked for in its indexed text.
int FindIndex::Impl::holdsEvery(qint64 docid, const QStringList& words, bool& holds) {
  Query& row = statement(
      "SELECT name || ' ' || body || ' ' || "
      "(SELECT parts FROM wikuFindParts WHERE docid = ?1) FROM wikuFind WHERE docid = ?1");
  const int error = row.exec({docid});
  if (error != 0) return error;
  const QString text = ' ' + (row.hasRow() ? row.text(0) : QString());
  holds = std::all_of(words.begin(), words.end(), [&](const QString& word) {
    return startsAWord(text, word) ||
           (findwords::looksInsideNumbers(word) && startsAWord(text, findwords::kPartMark + word));
  });
  return 0;
}

// A word alone is read a tier of equal points at a time, best first: the names that hold it
// (whole or as a start), then the other words whole, as a start, and inside numbers, each in
// the index's order. The engine hands a list out as it reads it, so reading stops once the
// active book's rows fill the page: every row after could only come later.
int FindIndex::Impl::bestOfOneWord(const QString& word, const Ranking& ranking, int limit,
                                   std::vector<Hit>& hits) {
  int active = 0;
  const auto take = [&](qint64 docid, int score) {
    hits.push_back({docid, score});
    if (ranking.isActive(docid)) ++active;
  };
  const Terms terms = termsOf({word});
  Query& names = statement(
      "SELECT docid, matchinfo(wikuFindNames, 'b') FROM wikuFindNames WHERE wikuFindNames MATCH ?");
  int error = names.exec({terms.match});
  for (; error == 0 && names.hasRow(); error = names.next())
    take(names.integer(0), scoreOf(names.bytes(1), terms, 1));
  std::vector<qint64> seen;  // the companies of the tiers read, by docid
  for (const Hit& hit : hits) seen.push_back(hit.docid);
  std::sort(seen.begin(), seen.end());
  struct Tier {
    const char* sql;
    QString match;
    int points;
  };
  const char* const kWords = "SELECT docid FROM wikuFind WHERE wikuFind MATCH ? ORDER BY docid";
  QList<Tier> tiers{{kWords, QString("\"%1\"").arg(word), 3},
                    {kWords, QString("\"%1*\"").arg(word), 2}};
  if (findwords::looksInsideNumbers(word))
    tiers.append({"SELECT docid FROM wikuFindParts WHERE wikuFindParts MATCH ? ORDER BY docid",
                  QString("\"%1%2*\"").arg(QChar(findwords::kPartMark), word), 1});
  for (const Tier& tier : tiers) {
    if (error != 0 || active >= limit) break;
    const size_t before = hits.size();
    Query& rows = statement(tier.sql);
    for (error = rows.exec({tier.match}); error == 0 && rows.hasRow() && active < limit;
         error = rows.next()) {
      if (!std::binary_search(seen.begin(), seen.end(), rows.integer(0)))
        take(rows.integer(0), tier.points);
    }
    // The tier's own rows came by docid: they join the others in order.
    const size_t oldSeen = seen.size();
    for (size_t i = before; i < hits.size(); ++i) seen.push_back(hits[i].docid);
    std::inplace_merge(seen.begin(), seen.begin() + qsizetype(oldSeen), seen.end());
  }
  if (error != 0) return error;
  keepBest(hits, ranking, limit);
  return 0;
}

// Several words: every company holding them all is scored, and the best LIMIT kept.
int FindIndex::Impl::bestOfAll(const QStringList& words, const Ranking& ranking, int limit,
                               std::vector<Hit>& hits) {
  // Words beyond the most the engine takes in one query are checked in the rows it gives.
  const QStringList checked = words.mid(kMostIndexedWords);
  QStringList texts;
  std::vector<Hits> numbers;
  for (const QString& word : words.mid(0, kMostIndexedWords)) {
    if (!findwords::looksInsideNumbers(word)) {
      texts << word;
      continue;
    }
    Hits found;
    if (const int error = numberHits(word, found); error != 0) return error;
    numbers.push_back(std::move(found));
  }
  // Only the best LIMIT rows are kept as they come, the worst of them on top of the heap: a
  // common word's hundred thousand rows need no more room than a rare one's.
  const size_t kept = size_t(qMax(limit, 0));
  hits.reserve(qMin<size_t>(kept, 1024));
  // A company the words found, if the numbers and the checked words are in it too.
  const auto consider = [&](qint64 docid, int score) {
    for (const Hits& number : numbers) {
      const int points = pointsIn(number, docid);
      if (points == 0) return 0;
      score += points;
    }
    if (!checked.isEmpty()) {
      bool holds = false;
      if (const int error = holdsEvery(docid, checked, holds); error != 0 || !holds) return error;
    }
    const Hit hit{docid, score};
    if (hits.size() < kept) {
      hits.push_back(hit);
      std::push_heap(hits.begin(), hits.end(), ranking);
    } else if (kept > 0 && ranking(hit, hits.front())) {
      std::pop_heap(hits.begin(), hits.end(), ranking);
      hits.back() = hit;
      std::push_heap(hits.begin(), hits.end(), ranking);
    }
    return 0;
  };
  int error = 0;
  if (!texts.isEmpty()) {
    Query& query = statement(kScoredMatch);
    const Terms terms = termsOf(texts);
    error = query.exec({terms.match});
    for (; error == 0 && query.hasRow(); error = query.next()) {
      error = consider(query.integer(0), scoreOf(query.bytes(1), terms, int(texts.size())));
      if (error != 0) break;
    }
  } else {
    // Numbers alone: the companies of the first, looked up in the others'.
    const Hits first = std::move(numbers.front());
    numbers.erase(numbers.begin());
    for (auto at = first.begin(); error == 0 && at != first.end(); ++at)
      error = consider(at->first, at->second);
  }
  if (error != 0) return error;
  std::sort_heap(hits.begin(), hits.end(), ranking);
  return 0;
}

int FindIndex::Impl::searchOnce(const QStringList& words, const QString& activeBook, int limit,
                                int named, QList<FoundCompany>& found) {
  const Ranking ranking{bookBit(activeBook)};
  std::vector<Hit> hits;
  int error = words.size() == 1 ? bestOfOneWord(words.first(), ranking, limit, hits)
                                : bestOfAll(words, ranking, limit, hits);
  if (error != 0) return error;
  for (size_t i = 0; i < hits.size(); ++i) {
    FoundCompany company{bookPrefixes().value(int(hits[i].docid & 1)), QString(), hits[i].score,
                         hits[i].docid};
    // Only the companies on screen need their names; reading every one found would cost
    // more than the search.
    if (named < 0 || i < size_t(named)) {
      error = nameOf(company);
      if (error != 0) return error;
    }
    found.append(company);
  }
  return 0;
}

int FindIndex::Impl::nameOf(FoundCompany& company) {
  if (const QString* name = names.object(company.docid)) {
    company.name = *name;
    return 0;
  }
  Query& row = statement("SELECT name FROM wikuFindCompanies WHERE docid = ?");
  const int error = row.exec({company.docid});
  if (error != 0) return error;
  // A row without its company means the index was damaged.
  if (!row.hasRow()) return errCorrupt;
  company.name = row.text(0);
  names.insert(company.docid, new QString(company.name));
  return 0;
}

int FindIndex::name(FoundCompany& company) {
  const int error = d->nameOf(company);
  d->endReads();
  return error;
}

int FindIndex::search(const QString& text, const QString& activeBook, int limit,
                      QList<FoundCompany>& found, int named) {
  found.clear();
  QStringList words = findwords::words(text);
  if (words.isEmpty()) return 0;
  // The longest words narrow the rows most.
  std::stable_sort(words.begin(), words.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  d->forgetShownIfWritten();
  int error = d->searchOnce(words, activeBook, limit, named, found);
  d->endReads();
  if (error == 0 || error == errLocked) return error;
  // The engine refused the index (damaged): made anew and searched again.
  found.clear();
  error = findschema::rebuild(d->database);
  if (error == 0) error = catchUp(-1);
  if (error == 0) error = d->searchOnce(words, activeBook, limit, named, found);
  d->endReads();
  return error;
}

FoundPlace FindIndex::place(const FoundCompany& company, const QString& text) {
  // The name comes first in the window's order: when it holds every word, no other field can
  // be the place, and nothing else of the company needs reading.
  CompanyContent name;
  name.name = company.name;
  int held = 0, words = 0;
  const FoundPlace inName = placeIn(name, text, &held, &words);
  if (held == words) return inName;
  const CompanyContent* texts = d->contents.object(company.docid);
  if (!texts) {
    auto read = std::make_unique<CompanyContent>();
    if (!d->reader.read(company.book, company.name, *read)) return {};
    texts = read.get();
    d->contents.insert(company.docid, read.release());
  }
  return placeIn(*texts, text);
}

}  // namespace store
