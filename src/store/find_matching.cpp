#include "store/find_matching.h"

#include <algorithm>
#include <optional>

#include "store/book.h"
#include "store/find_words.h"

namespace store {
namespace {

// A field's text as the words are looked for in it: folded, and its digits alone (a number
// written with blanks or signs matches by its digits), each with the places they came from.
// Both are made only when a word needs them: in plain ASCII, the text of most fields, a word
// is found by ignoring case in the text itself.
class SearchedText {
 public:
  explicit SearchedText(const QString& value)
      : m_value(value),
        m_ascii(
            std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x80; })) {}
  // The place of WORD in the text, shown as the stretch of the original it spans.
  bool locate(const QString& word, qsizetype& start, qsizetype& length) {
    if (word.isEmpty()) return false;
    if (m_ascii) {
      const qsizetype at = m_value.indexOf(word, 0, Qt::CaseInsensitive);
      if (at >= 0) {
        start = at;
        length = word.size();
        return true;
      }
    } else {
      if (!m_folded) m_folded = findwords::fold(m_value);
      const qsizetype at = m_folded->text.indexOf(word);
      if (at >= 0) {
        start = m_folded->origin[at];
        const qsizetype next = at + word.size();
        length = (next < m_folded->origin.size() ? m_folded->origin[next] : m_value.size()) - start;
        return true;
      }
    }
    if (!std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
      return false;
    if (m_digitOrigin.isEmpty()) {
      for (qsizetype i = 0; i < m_value.size(); ++i) {
        if (m_value[i] >= u'0' && m_value[i] <= u'9') {
          m_digits += m_value[i];
          m_digitOrigin << i;
        }
      }
    }
    const qsizetype at = m_digits.indexOf(word);
    if (at < 0) return false;
    start = m_digitOrigin[at];
    length = m_digitOrigin[at + word.size() - 1] + 1 - start;
    return true;
  }

 private:
  const QString& m_value;
  const bool m_ascii;
  std::optional<findwords::Folded> m_folded;
  QString m_digits;
  QList<qsizetype> m_digitOrigin;
};

// MARKS in the text's order, those that overlap or touch made one: words found in one another
// ("ana anabela") are one stretch of bold.
QList<FoundPlace::Mark> inTextOrder(QList<FoundPlace::Mark> marks) {
  std::sort(marks.begin(), marks.end(),
            [](const FoundPlace::Mark& a, const FoundPlace::Mark& b) { return a.start < b.start; });
  QList<FoundPlace::Mark> joined;
  for (const FoundPlace::Mark& mark : marks) {
    if (!joined.isEmpty() && mark.start <= joined.last().start + joined.last().length)
      joined.last().length =
          std::max(joined.last().length, mark.start + mark.length - joined.last().start);
    else
      joined << mark;
  }
  return joined;
}

}  // namespace

IndexedText indexedText(const CompanyContent& company) {
  QStringList values = company.fields;
  for (const CompanyContent::Contact& contact : company.contacts)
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

FoundPlace placeIn(const CompanyContent& texts, const QString& text, int* held, int* wordCount) {
  FoundPlace best;
  const QStringList words = findwords::words(text);
  if (wordCount) *wordCount = int(words.size());
  struct Candidate {
    QString contact, column, value;
  };
  QList<Candidate> candidates{{QString(), "ref", texts.name}};
  for (int i = 0; i < texts.fields.size(); ++i)
    candidates.append({QString(), referenceColumns().value(i), texts.fields[i]});
  for (const CompanyContent::Contact& contact : texts.contacts) {
    candidates.append({contact.name, "com", contact.name});
    for (int i = 0; i < contact.fields.size(); ++i)
      candidates.append({contact.name, contactColumns().value(i), contact.fields[i]});
  }
  candidates.append({QString(), "ref15", texts.notes});
  int bestCount = 0;
  for (const Candidate& candidate : candidates) {
    if (candidate.value.isEmpty()) continue;
    SearchedText searched(candidate.value);
    QList<FoundPlace::Mark> marks;
    for (const QString& word : words) {
      FoundPlace::Mark mark;
      if (searched.locate(word, mark.start, mark.length)) marks << mark;
    }
    if (marks.size() > bestCount) {
      bestCount = int(marks.size());
      best = {candidate.contact, candidate.column, candidate.value, inTextOrder(marks)};
    }
  }
  if (held) *held = bestCount;
  return best;
}

QString FoundPlace::line(qsizetype* lineBegin) const {
  const qsizetype start = marks.isEmpty() ? 0 : marks.first().start;
  const qsizetype begin = start > 0 ? value.lastIndexOf(u'\n', start - 1) + 1 : 0;
  qsizetype end = value.indexOf(u'\n', start);
  if (end < 0) end = value.size();
  if (lineBegin) *lineBegin = begin;
  QString text = value.mid(begin, end - begin);
  if (text.endsWith(u'\r')) text.chop(1);
  return text;
}

}  // namespace store
