#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstring>

// Looking at UTF-8 text eight octets at a time, for the loops that see every octet of a
// whole book: most of a book is ASCII, and most of its octets need nothing done.
namespace store::octets {

inline constexpr quint64 kOnes = 0x0101010101010101ULL;
inline constexpr quint64 kHighs = 0x8080808080808080ULL;

inline quint64 load(const char* at) {
  quint64 word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether the word holds an octet of value C.
inline bool has(quint64 word, char c) {
  const quint64 x = word ^ (kOnes * quint8(c));
  return ((x - kOnes) & ~x & kHighs) != 0;
}

// The word's ASCII letters in upper case; every octet must be ASCII.
inline quint64 upperAscii(quint64 word) {
  const quint64 fromA = word + kOnes * (0x80 - 'a');      // high bit: octet >= 'a'
  const quint64 pastZ = word + kOnes * (0x80 - 'z' - 1);  // high bit: octet > 'z'
  return word ^ (((fromA & ~pastZ) & kHighs) >> 2);
}

inline bool isAscii(QByteArrayView text) {
  const char* at = text.data();
  const char* const stop = at + text.size();
  for (; stop - at >= 8; at += 8)
    if (load(at) & kHighs) return false;
  for (; at < stop; ++at)
    if (quint8(*at) >= 0x80) return false;
  return true;
}

}  // namespace store::octets
