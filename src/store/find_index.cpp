#include "store/find_index.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

#include "store/book.h"
#include "store/errors.h"
#include "store/find_company.h"
#include "store/find_index_private.h"
#include "store/find_words.h"
#include "store/query.h"
#include "store/textkey.h"

namespace store {
namespace {

using namespace findschema;

// More words than this are looked for by the index with the longest of them, and the others
// are checked in the rows it gives: the engine's query would grow too deep.
constexpr int kMostIndexedWords = 24;

int bookBit(const QString& book) {
  return int(books().indexOf(book));
}

// What the index holds of a company: its name's words; the words of everything else, with
// telephone numbers also as one run of digits; and the inner parts of all its numbers.
struct IndexedText {
  QString name, body, parts;
};

IndexedText indexedText(const CompanyTexts& company) {
  QStringList values = company.fields;
  for (const CompanyTexts::Contact& contact : company.contacts)
    values << contact.name << contact.fields;
  values << company.notes;
  const QStringList nameWords = findwords::words(company.name);
  QStringList bodyWords;
  for (const QString& value : values) {
    bodyWords << findwords::words(value);
    for (const QString& number : findwords::joinedNumbers(value)) bodyWords << number;
  }
  bodyWords.removeDuplicates();
  return {nameWords.join(' '), bodyWords.join(' '),
          findwords::numberParts(nameWords + bodyWords).join(' ')};
}

// A word as a term of the engine's query: quoted, so nothing in it is read as syntax (the
// word holds only letters and digits anyway). Each word is asked for whole and as a start.
QString termsOf(const QStringList& words) {
  QStringList terms;
  for (const QString& word : words) terms << QString("\"%1\" OR \"%1*\"").arg(word);
  return terms.join(' ');
}

// How well a row matched, from the columns each phrase has hits in (matchinfo 'b': one bit per
// column, a 32-bit word per phrase). Each word counts by its best place: whole in the name, a
// start of a name's word, whole elsewhere, a start of a word elsewhere, inside a number.
int scoreOf(QByteArrayView matchinfo, int words) {
  const auto columns = [&](int phrase) {
    quint32 bits = 0;
    if ((phrase + 1) * 4 <= matchinfo.size()) memcpy(&bits, matchinfo.data() + phrase * 4, 4);
    return bits;
  };
  enum Column : quint32 { Name = 1, Body = 2 };
  int score = 0;
  for (int word = 0; word < words; ++word) {
    const quint32 whole = columns(2 * word), start = columns(2 * word + 1);
    if (whole & Name)
      score += 5;
    else if (start & Name)
      score += 4;
    else if (whole & Body)
      score += 3;
    else if (start & Body)
      score += 2;
    else
      score += 1;
  }
  return score;
}

// Whether WORD is the start of a word of the indexed TEXT (space-separated words).
bool startsAWord(const QString& text, const QString& word) {
  for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
    if (at == 0 || text[at - 1] == u' ') return true;
  return false;
}

// A field's text as the words are looked for in it: folded, and its digits alone (a number
// written with blanks or signs matches by its digits), each with the places they came from.
struct SearchedText {
  explicit SearchedText(const QString& value) : folded(findwords::fold(value)) {
    for (qsizetype i = 0; i < value.size(); ++i) {
      if (value[i] >= u'0' && value[i] <= u'9') {
        digits += value[i];
        digitOrigin << i;
      }
    }
    size = value.size();
  }
  // The place of WORD in the text, shown as the stretch of the original it spans.
  bool locate(const QString& word, qsizetype& start, qsizetype& length) const {
    if (word.isEmpty()) return false;
    qsizetype at = folded.text.indexOf(word);
    if (at >= 0) {
      start = folded.origin[at];
      const qsizetype next = at + word.size();
      length = (next < folded.origin.size() ? folded.origin[next] : size) - start;
      return true;
    }
    at = digits.indexOf(word);
    if (at < 0) return false;
    start = digitOrigin[at];
    length = digitOrigin[at + word.size() - 1] + 1 - start;
    return true;
  }
  findwords::Folded folded;
  QString digits;
  QList<qsizetype> digitOrigin;
  qsizetype size = 0;
};

}  // namespace

QString FoundPlace::line(qsizetype* lineStart) const {
  const qsizetype begin = start > 0 ? value.lastIndexOf(u'\n', start - 1) + 1 : 0;
  qsizetype end = value.indexOf(u'\n', start);
  if (end < 0) end = value.size();
  if (lineStart) *lineStart = start - begin;
  QString text = value.mid(begin, end - begin);
  if (text.endsWith(u'\r')) text.chop(1);
  return text;
}

struct FindIndex::Impl {
  explicit Impl(Database& db) : database(db), reader(db) {}
  Database& database;
  CompanyReader reader;
  qint64 nextNumber = -1;  // the next docid, without its book bit
  std::map<QString, std::unique_ptr<Query>> statements;

  // The statement of that text, prepared once for this index object.
  Query& statement(const QString& text) {
    std::unique_ptr<Query>& query = statements[text];
    if (!query) query = std::make_unique<Query>(database, text);
    return *query;
  }

  int removeCompany(const QString& book, const QString& key);
  int addCompany(const QString& book, const CompanyTexts& company);
  int searchOnce(const QStringList& words, const QString& activeBook, int limit,
                 QList<FoundCompany>& found);
};

int FindIndex::Impl::removeCompany(const QString& book, const QString& key) {
  Query& rows = statement("SELECT docid FROM wikuFindCompanies WHERE book = ? AND nameKey = ?");
  QList<qint64> docids;
  for (int error = rows.exec({book, key}); error == 0 && rows.hasRow(); error = rows.next())
    docids << rows.integer(0);
  Query& text = statement("DELETE FROM wikuFind WHERE docid = ?");
  Query& company = statement("DELETE FROM wikuFindCompanies WHERE docid = ?");
  for (const qint64 docid : docids) {
    int error = text.exec({docid});
    if (error == 0) error = company.exec({docid});
    if (error != 0) return error;
  }
  return 0;
}

int FindIndex::Impl::addCompany(const QString& book, const CompanyTexts& company) {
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
  Query& textRow = statement("INSERT INTO wikuFind (docid, name, body, parts) VALUES (?, ?, ?, ?)");
  return textRow.exec({docid, text.name, text.body, text.parts});
}

FindIndex::FindIndex(Database& database) : d(std::make_unique<Impl>(database)) {}

FindIndex::~FindIndex() = default;

int FindIndex::prepare() {
  return findschema::prepare(d->database);
}

int FindIndex::catchUp(int limit, bool* more) {
  const auto queued = [&] {
    Query left(d->database, "SELECT EXISTS (SELECT 1 FROM wikuFindPending)");
    return left.exec() == 0 && left.hasRow() && left.integer(0) == 1;
  };
  // Most searches find nothing queued: no write lock is taken for them.
  if (more) *more = false;
  if (!queued()) return 0;
  const int error = d->database.inTransaction([&] {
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
      CompanyTexts company;
      if (error == 0 && d->reader.read(book, name, company)) error = d->addCompany(book, company);
    }
    Query clear(d->database, "DELETE FROM wikuFindPending WHERE rowid <= ?");
    return error == 0 ? clear.exec({lastRow}) : error;
  });
  if (more) *more = queued();
  return error;
}

int FindIndex::Impl::searchOnce(const QStringList& words, const QString& activeBook, int limit,
                                QList<FoundCompany>& found) {
  const QStringList indexed = words.mid(0, kMostIndexedWords);
  const QStringList checked = words.mid(kMostIndexedWords);
  Query query(database,
              checked.isEmpty()
                  ? "SELECT docid, matchinfo(wikuFind, 'b') FROM wikuFind WHERE wikuFind MATCH ?"
                  : "SELECT docid, matchinfo(wikuFind, 'b'), name || ' ' || body || ' ' || parts "
                    "FROM wikuFind WHERE wikuFind MATCH ?");
  struct Hit {
    qint64 docid;
    int score;
  };
  std::vector<Hit> hits;
  int error = query.exec({termsOf(indexed)});
  for (; error == 0 && query.hasRow(); error = query.next()) {
    if (!checked.isEmpty()) {
      const QString text = ' ' + query.text(2);
      if (!std::all_of(checked.begin(), checked.end(),
                       [&](const QString& word) { return startsAWord(text, word); }))
        continue;
    }
    hits.push_back({query.integer(0), scoreOf(query.utf8(1), int(indexed.size()))});
  }
  if (error != 0) return error;
  const int activeBit = bookBit(activeBook);
  const auto better = [&](const Hit& a, const Hit& b) {
    const bool aActive = (a.docid & 1) == activeBit, bActive = (b.docid & 1) == activeBit;
    if (aActive != bActive) return aActive;
    if (a.score != b.score) return a.score > b.score;
    return a.docid < b.docid;
  };
  const size_t kept = std::min(hits.size(), size_t(qMax(limit, 0)));
  std::partial_sort(hits.begin(), hits.begin() + qsizetype(kept), hits.end(), better);
  Query company(database, "SELECT book, name FROM wikuFindCompanies WHERE docid = ?");
  for (size_t i = 0; i < kept; ++i) {
    error = company.exec({hits[i].docid});
    if (error != 0) return error;
    // A row without its company means the index was damaged.
    if (!company.hasRow()) return errCorrupt;
    found.append({company.text(0), company.text(1), hits[i].score, hits[i].docid});
  }
  return 0;
}

int FindIndex::search(const QString& text, const QString& activeBook, int limit,
                      QList<FoundCompany>& found) {
  found.clear();
  QStringList words = findwords::words(text);
  if (words.isEmpty()) return 0;
  // The longest words narrow the rows most.
  std::stable_sort(words.begin(), words.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  int error = d->searchOnce(words, activeBook, limit, found);
  if (error == 0 || error == errLocked) return error;
  // The engine refused the index (damaged): made anew and searched again.
  found.clear();
  error = findschema::rebuild(d->database);
  if (error == 0) error = catchUp(-1);
  return error == 0 ? d->searchOnce(words, activeBook, limit, found) : error;
}

FoundPlace FindIndex::place(const FoundCompany& company, const QString& text) {
  FoundPlace best;
  CompanyTexts texts;
  if (!d->reader.read(company.book, company.name, texts)) return best;
  const QStringList words = findwords::words(text);
  struct Candidate {
    QString contact, column, value;
  };
  QList<Candidate> candidates{{QString(), "ref", texts.name}};
  for (int i = 0; i < texts.fields.size(); ++i)
    candidates.append({QString(), referenceColumns().value(i), texts.fields[i]});
  for (const CompanyTexts::Contact& contact : texts.contacts) {
    candidates.append({contact.name, "com", contact.name});
    for (int i = 0; i < contact.fields.size(); ++i)
      candidates.append({contact.name, contactColumns().value(i), contact.fields[i]});
  }
  candidates.append({QString(), "ref15", texts.notes});
  int bestCount = 0;
  for (const Candidate& candidate : candidates) {
    int count = 0;
    qsizetype start = 0, length = 0;
    if (candidate.value.isEmpty()) continue;
    const SearchedText searched(candidate.value);
    for (const QString& word : words) {
      qsizetype wordStart = 0, wordLength = 0;
      if (!searched.locate(word, wordStart, wordLength)) continue;
      if (count++ == 0) {
        start = wordStart;
        length = wordLength;
      }
    }
    if (count > bestCount) {
      bestCount = count;
      best = {candidate.contact, candidate.column, candidate.value, start, length};
    }
  }
  return best;
}

}  // namespace store
