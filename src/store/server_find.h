#pragma once

#include <memory>
#include <optional>

#include "store/finder.h"

// The find index of books on a PostgreSQL server (server_find_schema.h), kept by every wiKu
// that uses them: each brings queued companies in before it searches and in idle moments,
// taking the queue's rows that no other is working on, so that several at once neither do the
// work twice nor wait for each other. A login that may only read searches the index as the
// others keep it.
namespace store {

class ServerConnection;

class ServerFinder : public Finder {
 public:
  // BROUGHT_IN counts the companies brought in since the index's statistics were refreshed,
  // kept by the books: the upkeep makes a finder for each of its steps.
  ServerFinder(ServerConnection& connection, int& broughtIn);
  ~ServerFinder() override;

  int prepare() override;
  // Without MORE and with a LIMIT, done by the next search as it looks at the queue.
  int catchUp(int limit, bool* more = nullptr) override;
  int queued(bool& any) override;
  int search(const QString& text, const QString& activeBook, int limit, QList<FoundCompany>& found,
             int named = -1) override;
  int name(FoundCompany& company) override;
  FoundPlace place(const FoundCompany& company, const QString& text) override;

 private:
  int bringIn(int limit, bool* more);
  // QUEUED, when given, tells whether changes wait that this login may bring in.
  int searchOnce(const QStringList& words, const QString& activeBook, int limit,
                 QList<FoundCompany>& found, bool* queued);
  int searchOneWord(const QString& word, const QString& activeBook, int limit,
                    QList<FoundCompany>& found, bool* queued);
  // The rows of ROWS (id, book, ref, score), whose values are $3 on, as found. KEPT: a
  // statement whose plan does not depend on the values (ServerConnection::execKept).
  int firstRows(const QString& rows, const QStringList& values, bool kept,
                const QString& activeBook, QList<FoundCompany>& found, bool* queued);
  struct LastResults;

  ServerConnection& m_connection;
  // The last search's results and the companies' texts read for their places.
  std::unique_ptr<LastResults> m_last;
  // The most changes to bring in before the next search, when a catch-up was asked for
  // without wanting to know what is left (catchUp()).
  std::optional<int> m_caughtUpAtSearch;
  int& m_broughtIn;
};

}  // namespace store
