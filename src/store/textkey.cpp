#include "store/textkey.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "store/octets.h"

namespace store {

QString upperKey(const QString& name) {
  return name.toUpper();
}

bool namesEqual(const QString& a, const QString& b) {
  const auto ascii = [](const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
  };
  if (ascii(a) && ascii(b)) return a.compare(b, Qt::CaseInsensitive) == 0;
  return upperKey(a) == upperKey(b);
}

namespace {

// Writes NAME's key at KEY; false when NAME holds a character outside ASCII, whose upper case
// only the store's own function gives. Written through a pointer: appending character by
// character costs more than the rest of the key.
template <typename Char>
bool writeAsciiKey(Char* key, const Char* name, qsizetype size) {
  for (qsizetype i = 0; i < size; ++i) {
    const auto u = std::make_unsigned_t<Char>(name[i]);
    if (u >= 0x80) return false;
    key[i] = (u >= 'a' && u <= 'z') ? Char(u - 'a' + 'A') : Char(u);
  }
  return true;
}

bool writeAsciiKey(char16_t* key, const QString& name) {
  return writeAsciiKey(key, reinterpret_cast<const char16_t*>(name.constData()), name.size());
}

}  // namespace

QString nameKey(const QString& name) {
  QString key;
  nameKeyInto(key, name);
  return key;
}

void nameKeyInto(QString& key, const QString& name) {
  // Most names are ASCII: the same upper case as the store's, without its Unicode tables.
  key.resize(name.size());
  if (!writeAsciiKey(reinterpret_cast<char16_t*>(key.data()), name)) key = upperKey(name);
}

void appendNameKey(QByteArray& key, QByteArrayView name) {
  if (!octets::isAscii(name)) {
    key += upperKey(QString::fromUtf8(name)).toUtf8();
    return;
  }
  const qsizetype start = key.size();
  key.resize(start + name.size());
  // Every name of a book passes here: eight octets at a time.
  char* to = key.data() + start;
  const char* from = name.data();
  qsizetype left = name.size();
  for (; left >= 8; left -= 8, from += 8, to += 8) {
    const quint64 upper = octets::upperAscii(octets::load(from));
    std::memcpy(to, &upper, sizeof upper);
  }
  writeAsciiKey(to, from, left);
}

QString contactKey(const QString& ref, const QString& com) {
  QString key(ref.size() + 1 + com.size(), Qt::Uninitialized);
  char16_t* at = reinterpret_cast<char16_t*>(key.data());
  at[ref.size()] = 0;
  if (writeAsciiKey(at, ref) && writeAsciiKey(at + ref.size() + 1, com)) return key;
  return upperKey(ref) + QChar(0) + upperKey(com);
}

}  // namespace store
