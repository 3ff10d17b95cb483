#pragma once

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <vector>

// Room for many small pieces in a few large chunks: a whole book's texts cost a few
// allocations instead of one each, are freed at once, and never move once placed, so views
// into them hold while more are added.
namespace store {

template <typename T>
class Chunks {
 public:
  // Room for COUNT items, left uninitialised: the caller writes every one before reading it.
  T* take(qsizetype count) {
    if (m_left < count) {
      const qsizetype chunk = std::max(kChunk, count);
      m_chunks.emplace_back(new T[size_t(chunk)]);
      m_free = m_chunks.back().get();
      m_left = chunk;
    }
    T* taken = m_free;
    m_free += count;
    m_left -= count;
    return taken;
  }

  // Empty again, keeping the first chunk for what comes next.
  void clear() {
    if (m_chunks.empty()) return;
    m_chunks.resize(1);
    m_free = m_chunks.front().get();
    m_left = kChunk;
  }

 private:
  static constexpr qsizetype kChunk = qsizetype(4 << 20) / qsizetype(sizeof(T));
  std::vector<std::unique_ptr<T[]>> m_chunks;
  T* m_free = nullptr;
  qsizetype m_left = 0;
};

}  // namespace store
