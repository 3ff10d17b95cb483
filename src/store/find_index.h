#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "store/dao.h"

// The find index: every word of every company of both books (its name, its fields, its
// contacts and their fields, its notes), kept in the engine's full-text table. Triggers on the
// book tables note each changed company in a queue, whoever writes the file; the program
// brings the queued companies into the index before it searches and in idle moments.
namespace store {

// A company holding every word looked for. SCORE: higher is a better match.
struct FoundCompany {
  QString book;  // "clientes" or "fornecedores"
  QString name;
  int score = 0;
  qint64 docid = 0;
};

// Where a company holds the words: the field (its column, and the contact when it is a
// contact's) and the part of its text that matched.
struct FoundPlace {
  QString contact;  // empty unless the match is in a contact
  QString column;   // "ref" the name, "ref1".."ref9", "com" a contact's name, "ref10".."ref14",
                    // "ref15" the notes
  QString value;
  qsizetype start = 0;
  qsizetype length = 0;
  // The line of VALUE that holds the match, and the match's place in it.
  QString line(qsizetype* lineStart = nullptr) const;
};

class FindIndex {
 public:
  explicit FindIndex(Database& database);
  ~FindIndex();
  FindIndex(const FindIndex&) = delete;
  FindIndex& operator=(const FindIndex&) = delete;

  // Makes the index usable: created when missing, made anew when damaged or incomplete (every
  // company is then queued). Cheap when all is in place.
  int prepare();
  // Brings up to LIMIT queued changes into the index (every one with a negative LIMIT).
  // MORE tells whether changes are still queued.
  int catchUp(int limit, bool* more = nullptr);
  // The companies of both books that hold every word of TEXT, ACTIVE_BOOK's first, each
  // book's best first; at most LIMIT. TEXT is only ever looked for, never read as syntax.
  // The first NAMED of them (all when negative) come with their names; the others' are read
  // by name() when they are needed.
  int search(const QString& text, const QString& activeBook, int limit, QList<FoundCompany>& found,
             int named = -1);
  // Fills in the name of COMPANY, found without it.
  int name(FoundCompany& company);
  // Where COMPANY holds the words of TEXT: the field holding the most of them, the first
  // such field in the window's order.
  FoundPlace place(const FoundCompany& company, const QString& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace store
