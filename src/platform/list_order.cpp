#include "platform/list_order.h"

#include <QCollator>
#include <QList>
#include <algorithm>
#include <array>

namespace platform {
namespace {

// Collation of the system locale; the C and POSIX locales have no rules of their own and
// would compare code points ("Ótica" after "Zé"). English has no collation rules of its own
// either, so its collation is the root order of the Unicode collation tables.
QLocale collationLocale() {
  const QLocale system = QLocale::system();
  return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                         : system;
}

// The collator compares a pair of names in a few hundred nanoseconds; sorting a large list
// makes millions of comparisons. Names are mostly ASCII, so ASCII characters get a rank
// table taken from the collator itself, and two names are compared by their ranks up to
// the first character that differs. Anything the table cannot decide goes to the collator.
class ListOrder {
 public:
  ListOrder() : m_collator(collationLocale()) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    rankAsciiCharacters();
    if (!ranksAgreeOnPairs()) m_rank.fill(0);
  }

  int compare(QStringView a, QStringView b) const {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
      const int rankA = rankAt(a, i);
      const int rankB = rankAt(b, i);
      if (rankA == 0 || rankB == 0) return m_collator.compare(a, b);
      if (rankA != rankB) {
        // A next character outside the table (an accent, say) may join this one.
        if (outsideTable(a, i + 1) || outsideTable(b, i + 1)) return m_collator.compare(a, b);
        return rankA < rankB ? -1 : 1;
      }
    }
    if (a.size() == b.size()) return 0;
    // One is the start of the other: the longer sorts after, unless what follows is ignored.
    if (outsideTable(a.size() > b.size() ? a : b, common)) return m_collator.compare(a, b);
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

  // Printable ASCII and the blanks, in the collator's order; characters it ignores stay out
  // of the table, and characters it finds equal (a letter and its capital) share a rank.
  void rankAsciiCharacters() {
    QList<QString> characters;
    for (char16_t c = 0x09; c < 0x7f; ++c) {
      if ((c > 0x0d && c < 0x20) || m_collator.compare(QString(QChar(c)), QString()) == 0)
        continue;
      characters << QString(QChar(c));
    }
    std::stable_sort(characters.begin(), characters.end(), m_collator);
    int rank = 0;
    for (qsizetype i = 0; i < characters.size(); ++i) {
      if (i == 0 || m_collator.compare(characters[i - 1], characters[i]) != 0) ++rank;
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
      if (m_collator.compare(texts[i - 1], texts[i]) >= 0) return false;
    }
    return true;
  }

  QCollator m_collator;
  std::array<quint8, 128> m_rank{};  // 0: not in the table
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
