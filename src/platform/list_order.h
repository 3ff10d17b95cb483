#pragma once

#include <QString>
#include <QStringView>

// The alphabetical order of list entries: the system locale's collation without regard to
// case, accented letters beside their base letter in every locale (the C and POSIX locales
// take the root order, not code points). Entries equal but for case keep a fixed order, so
// that sorting in bulk and inserting one by one agree.
namespace platform {

// Negative, zero or positive as A sorts before, equal to (the same text) or after B.
int compareListEntries(QStringView a, QStringView b);

inline bool listOrderLess(const QString& a, const QString& b) {
  return compareListEntries(a, b) < 0;
}

}  // namespace platform
