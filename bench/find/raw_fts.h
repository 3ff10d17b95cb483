#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace bench {

// The engine alone on a connection of its own: the full-text query of the same words, every
// row's docid read, and whether the program's index has been built.
class RawFts {
 public:
  // PASSWORD keys the connection to an encrypted book; empty for a plain one.
  RawFts(const QString& path, const QByteArray& password);
  ~RawFts();
  RawFts(const RawFts&) = delete;
  RawFts& operator=(const RawFts&) = delete;

  bool isOpen() const { return m_db != nullptr; }
  // The rows of the plain query '"w1*" "w2*" ...' for the words of TEXT (a number of three or
  // more digits also as an inner part: '"342*" OR "²342*"'); -1 on failure.
  int query(const QString& text);
  // Whether the index exists and nothing is queued for it.
  bool indexBuilt();

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace bench
