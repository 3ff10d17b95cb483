#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>

#include "store/chunks.h"

// Texts kept for the life of their store, side by side in large chunks: a store holding a
// whole book's texts costs a few allocations instead of one per text, and is freed at once.
// The QStrings it hands out read its memory in place, so they (and any copy of them) must not
// outlive it; changing one copies it out first, as any shared QString does.
namespace maintenance {

class TextStore {
 public:
  QString keep(QStringView text) {
    if (text.isEmpty()) return {};
    char16_t* kept = m_chunks.take(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), kept);
    return QString::fromRawData(reinterpret_cast<const QChar*>(kept), text.size());
  }

 private:
  store::Chunks<char16_t> m_chunks;
};

}  // namespace maintenance
