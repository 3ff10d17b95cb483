#include "platform/list_order.h"

#include <QCollator>
#include <QList>
#include <algorithm>
#include <array>
#include <optional>

namespace platform {
namespace {

// The C and POSIX locales have no collation rules of their own and would compare code points
// ("Ótica" after "Zé"): they take the root order of the Unicode collation tables, which is
// also English's (English has no rules of its own).
bool takesRootOrder() {
  return QLocale::system().language() == QLocale::C;
}

// Printable ASCII and the blanks in the root order; a letter and its capital are equal.
constexpr char16_t kRootAscii[] = u"\t\n\v\f\r _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789";

// The collator compares a pair of names in a few hundred nanoseconds; sorting a large list
// makes millions of comparisons. Names are mostly ASCII, so ASCII characters get a rank
// table, and two names are compared by their ranks up to the first character that differs.
// Anything the table cannot decide goes to the collator.
class ListOrder {
 public:
  ListOrder()
      : m_locale(takesRootOrder() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                  : QLocale::system()) {
    if (takesRootOrder()) {
      // Known in advance: a book of ASCII names never loads the collation tables.
      rankRootAscii();
    } else {
      rankAsciiCharacters();
      if (!ranksAgreeOnPairs()) m_rank.fill(0);
    }
  }

  int compare(QStringView a, QStringView b) const {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
      const int rankA = rankAt(a, i);
      const int rankB = rankAt(b, i);
      if (rankA == 0 || rankB == 0) return collator().compare(a, b);
      if (rankA != rankB) {
        // A next character outside the table (an accent, say) may join this one.
        if (outsideTable(a, i + 1) || outsideTable(b, i + 1)) return collator().compare(a, b);
        return rankA < rankB ? -1 : 1;
      }
    }
    if (a.size() == b.size()) return 0;
    // One is the start of the other: the longer sorts after, unless what follows is ignored.
    if (outsideTable(a.size() > b.size() ? a : b, common)) return collator().compare(a, b);
    return a.size() < b.size() ? -1 : 1;
  }

 private:
  int rankAt(QStringView text, qsizetype i) const {
    const char16_t c = text[i].unicode();
    return c < m_rank.size() ? m_rank[c] : 0;
  }
  bool outsideTable(QStringView text, qsizetype i) const {
    return i < text.size() && rankAt(text, i) == 0;
  }

  const QCollator& collator() const {
    if (!m_collator) {
      m_collator.emplace(m_locale);
      m_collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *m_collator;
  }

  void rankRootAscii() {
    int rank = 0;
    for (const char16_t c : kRootAscii) {
      if (c != 0) m_rank[c] = quint8(++rank);
    }
    for (char16_t c = u'a'; c <= u'z'; ++c) {
      m_rank[c] = quint8(++rank);
      m_rank[c - u'a' + u'A'] = quint8(rank);
    }
  }

  // Printable ASCII and the blanks, in the collator's order; characters it ignores stay out
  // of the table, and characters it finds equal (a letter and its capital) share a rank.
  void rankAsciiCharacters() {
    QList<QString> characters;
    for (char16_t c = 0x09; c < 0x7f; ++c) {
      if ((c > 0x0d && c < 0x20) || collator().compare(QString(QChar(c)), QString()) == 0) continue;
      characters << QString(QChar(c));
    }
    std::stable_sort(characters.begin(), characters.end(), collator());
    int rank = 0;
    for (qsizetype i = 0; i < characters.size(); ++i) {
      if (i == 0 || collator().compare(characters[i - 1], characters[i]) != 0) ++rank;
      m_rank[characters[i].at(0).unicode()] = quint8(rank);
    }
  }

  // A locale whose rules join two ASCII letters into one (Danish "aa", Czech "ch") cannot be
  // compared character by character: every text of one or two characters, sorted by rank,
  // must be in the collator's order as well.
  bool ranksAgreeOnPairs() const {
    QString byRank[256];
    for (char16_t c = 0; c < m_rank.size(); ++c) {
      if (m_rank[c] != 0 && byRank[m_rank[c]].isEmpty()) byRank[m_rank[c]] = QChar(c);
    }
    QList<QString> texts;
    for (const QString& first : byRank) {
      if (first.isEmpty()) continue;
      texts << first;
      for (const QString& second : byRank) {
        if (!second.isEmpty()) texts << first + second;
      }
    }
    std::sort(texts.begin(), texts.end(),
              [this](const QString& a, const QString& b) { return compare(a, b) < 0; });
    for (qsizetype i = 1; i < texts.size(); ++i) {
      if (collator().compare(texts[i - 1], texts[i]) >= 0) return false;
    }
    return true;
  }

  QLocale m_locale;
  mutable std::optional<QCollator> m_collator;  // made on first need
  std::array<quint8, 128> m_rank{};             // 0: not in the table
};

const ListOrder& listOrder() {
  static const ListOrder order;
  return order;
}

}  // namespace

int compareListEntries(QStringView a, QStringView b) {
  const int order = listOrder().compare(a, b);
  return order != 0 ? order : a.compare(b);
}

}  // namespace platform
