#pragma once

#include <QString>

struct sqlite3;

// The same work straight on the engine, as the floor the window's times can be set against:
// one plain connection and prepared statements, nothing else.
namespace bench {

class RawEngine {
 public:
  explicit RawEngine(const QString& path);
  ~RawEngine();
  RawEngine(const RawEngine&) = delete;
  RawEngine& operator=(const RawEngine&) = delete;

  bool isOpen() const { return m_db != nullptr; }
  // Every reference name of the customer book; returns how many were read.
  int readAllReferences();
  // The three keyed selects of showing one reference: its data row, its contacts, and the
  // first contact's data row. Returns the number of rows read.
  int readReference(const QString& ref);
  // The two row updates of a write-back, each committed on its own as the store does:
  // ref1..ref9 of the reference's data row, ref10..ref14 of the contact's. False on failure.
  bool writeReference(const QString& ref, const QString& com, const QString& text);
  // ref3 of the reference's data row, to check what a write-back stored.
  QString ref3(const QString& ref);

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace bench
