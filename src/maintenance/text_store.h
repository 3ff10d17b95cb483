#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <vector>

// Texts kept for the life of their store, side by side in large chunks: a store holding a
// whole book's texts costs a few allocations instead of one per text, and is freed at once.
// The QStrings it hands out read its memory in place, so they (and any copy of them) must not
// outlive it; changing one copies it out first, as any shared QString does.
namespace maintenance {

class TextStore {
 public:
  QString keep(QStringView text) {
    if (text.isEmpty()) return {};
    if (m_left < text.size()) {
      const qsizetype chunk = std::max(kChunk, text.size());
      m_chunks.emplace_back(new char16_t[size_t(chunk)]);
      m_free = m_chunks.back().get();
      m_left = chunk;
    }
    char16_t* kept = m_free;
    std::copy(text.utf16(), text.utf16() + text.size(), kept);
    m_free += text.size();
    m_left -= text.size();
    return QString::fromRawData(reinterpret_cast<const QChar*>(kept), text.size());
  }

 private:
  static constexpr qsizetype kChunk = qsizetype(1) << 20;  // characters
  std::vector<std::unique_ptr<char16_t[]>> m_chunks;
  char16_t* m_free = nullptr;
  qsizetype m_left = 0;
};

}  // namespace maintenance
