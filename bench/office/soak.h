#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "store/book_store.h"

// Many clients at once on one book, each on a connection of its own, editing, adding and
// deleting companies for a while; afterwards every write is accounted for.
namespace bench {

using Connect = std::function<std::unique_ptr<store::BookStore>()>;

// What one client did: the writes the store committed, and how many it refused and why.
struct ClientLog {
  struct Edit {
    int company = 0;  // index into the generated names
    int field = 0;
    std::optional<QString> shown;
    QString text;
  };
  QList<Edit> edits;   // committed
  QStringList added;   // committed
  QList<int> deleted;  // committed (the store found the entry, or it was gone)
  int conflicts = 0, gone = 0, refused = 0, taken = 0, failedReads = 0;
  int calls = 0;  // every write asked of the store
};

struct SoakPlan {
  int clients = 20;
  int companies = 10000;
  int seconds = 120;
  int maxWritesPerClient = 1000000;  // a bound besides the time
};

// Runs PLAN's clients, each with its own CONNECT, on the customer book holding the generated
// companies 0 .. companies-1.
QList<ClientLog> runClients(const SoakPlan& plan, const Connect& connect);

// What the book holds at the end against what the clients were told: empty when every
// committed write is there and none was overwritten without its client being told, otherwise
// one line per fault (the first few).
QStringList accountFor(const SoakPlan& plan, const QList<ClientLog>& logs, store::BookStore& books);

}  // namespace bench
