#pragma once

#include <QList>
#include <QString>

// Finding companies by any of their words, whichever engine holds the books: the file keeps
// its index in the file, the server in tables of its own. Both fold words the same way and
// answer with the same results; the window and wiku-db speak only to this.
namespace store {

// A company holding every word looked for. SCORE: higher is a better match.
struct FoundCompany {
  QString book;  // "clientes" or "fornecedores"
  QString name;
  int score = 0;
  qint64 docid = 0;  // the index's own number of the company
};

// Where a company holds the words: the field (its column, and the contact when it is a
// contact's) and the parts of its text that matched.
struct FoundPlace {
  struct Mark {
    qsizetype start = 0;
    qsizetype length = 0;
  };
  QString contact;  // empty unless the match is in a contact
  QString column;   // "ref" the name, "ref1".."ref9", "com" a contact's name, "ref10".."ref14",
                    // "ref15" the notes
  QString value;
  QList<Mark> marks;  // where VALUE holds the words found in it, in its order, none overlapping
  // The line of VALUE that holds the first mark, and where that line begins in VALUE.
  QString line(qsizetype* lineBegin = nullptr) const;
};

class Finder {
 public:
  virtual ~Finder() = default;

  // Makes the index usable: created when missing, made anew when damaged or incomplete (every
  // company is then queued). Cheap when all is in place.
  virtual int prepare() = 0;
  // Brings up to LIMIT queued changes into the index (every one with a negative LIMIT).
  // MORE tells whether changes are still queued.
  virtual int catchUp(int limit, bool* more = nullptr) = 0;
  // Whether changes wait to be brought in: while any do, a search may miss the companies they
  // are of.
  virtual int queued(bool& any) = 0;
  // The companies of both books that hold every word of TEXT, ACTIVE_BOOK's first, each
  // book's best first; at most LIMIT. TEXT is only ever looked for, never read as syntax.
  // The first NAMED of them (all when negative) come with their names; the others' are read
  // by name() when they are needed.
  virtual int search(const QString& text, const QString& activeBook, int limit,
                     QList<FoundCompany>& found, int named = -1) = 0;
  // Fills in the name of COMPANY, found without it.
  virtual int name(FoundCompany& company) = 0;
  // Where COMPANY holds the words of TEXT: the field holding the most of them, the first
  // such field in the window's order.
  virtual FoundPlace place(const FoundCompany& company, const QString& text) = 0;
};

}  // namespace store
