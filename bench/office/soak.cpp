/*
 * Runs many client threads of random edits, adds and deletes on one customer book, then compares
 * the book with what the clients were told. runClients gives each thread a connection and a log of
 * its own, so the threads share only the plan, the connect function and the common end time, and
 * no lock is taken here. The lists in a log hold what must show in the book at the end; other
 * outcomes are only counted. accountFor reads the logs after the threads have joined, first
 * against the listed names, then field by field.
 */
#include "soak.h"

#include <QRandomGenerator>
#include <QSet>
#include <atomic>
#include <chrono>
#include <thread>

#include "generate.h"
#include "store/errors.h"
#include "store/textkey.h"

namespace bench {
namespace {

const store::Book kCustomers("clientes");

// A few companies draw most of the edits, so that clients meet on the same fields.
int pickCompany(QRandomGenerator& random, int companies) {
  // With 10,000 companies, half the draws fall on 0..199 and half on the whole range, so a low
  // index comes up at 1/400 + 1/20,000, about 51 times as often as a high one. At 200 companies or
  // fewer both draws are alike. The count must be above 0 for bounded to have a range.
  const int hot = std::min(companies, 200);
  return random.bounded(2) == 0 ? int(random.bounded(hot)) : int(random.bounded(companies));
}

void edit(store::BookStore& books, QRandomGenerator& random, const SoakPlan& plan, int client,
          ClientLog& log) {
  const int company = pickCompany(random, plan.companies);
  const store::RecordKey key{referenceName(company), {}};
  store::RecordFields fields;
  // A failed read asks no write and leaves calls as it is, so rounds that end here are bounded by
  // time alone.
  if (books.readRecord(kCustomers, key, fields) != store::errNone) {
    ++log.failedReads;
    return;
  }
  const int field = int(random.bounded(store::referenceColumns().size()));
  // Every text written is new, so a chain of edits can be followed back to the first value.
  const QString text = QStringLiteral("c%1 w%2").arg(client).arg(log.calls);
  const std::optional<QString> shown = fields.values.value(field);
  // Counted before the outcome is known, so a write that meets a conflict still uses up its
  // number: after "c3 w0" client 3 goes on to "c3 w1" and never sends the first text again.
  ++log.calls;
  const store::WriteResult result = books.writeRecord(kCustomers, key, {{field, shown, text}});
  switch (result.outcome) {
    case store::WriteResult::Outcome::Stored:
      log.edits.append({company, field, shown, text});
      break;
    case store::WriteResult::Outcome::Conflict:
      ++log.conflicts;
      break;
    case store::WriteResult::Outcome::Gone:
      ++log.gone;
      break;
    case store::WriteResult::Outcome::Refused:
      ++log.refused;
      break;
  }
}

void runClient(const SoakPlan& plan, const Connect& connect, int client,
               std::chrono::steady_clock::time_point end, ClientLog& log) {
  // Opened inside the client's thread and released when it returns, so the connection stays with
  // one thread. CONNECT itself is called from several threads at once and must bear that.
  const std::unique_ptr<store::BookStore> books = connect();
  if (!books) return;
  // Seeded from the client number alone (client 0 from 1, client 2 from 15839), so clients draw
  // different sequences, and a client starts on the same one in every run.
  QRandomGenerator random(quint32(client) * 7919u + 1);
  while (std::chrono::steady_clock::now() < end && log.calls < plan.maxWritesPerClient) {
    const int dice = int(random.bounded(100));
    if (dice < 80) {
      edit(*books, random, plan, client, log);
    } else if (dice < 90) {
      const QString name = QStringLiteral("Soak %1-%2").arg(client).arg(log.calls++);
      const int error = books->addReference(kCustomers, name);
      if (error == store::errNone)
        log.added << name;
      else if (error == store::errKeyExists)
        ++log.taken;
      else
        ++log.refused;
    } else {
      // Deletes draw from the whole book, so that edits meet a deleted company now and then
      // without the companies most edited all going in the first seconds.
      const int company = int(random.bounded(plan.companies));
      ++log.calls;
      // An entry already gone counts as deleted too: another client may have removed it first, and
      // the name must be absent at the end either way.
      const int error = books->deleteReference(kCustomers, referenceName(company));
      if (error == store::errNone || error == store::errNoCurrentRecord)
        log.deleted << company;
      else
        ++log.refused;
    }
  }
}

}  // namespace

QList<ClientLog> runClients(const SoakPlan& plan, const Connect& connect) {
  // Sized in full before the first thread starts and neither grown nor copied until the joins, so
  // the reference each thread holds into it stays valid.
  QList<ClientLog> logs(plan.clients);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(plan.seconds);
  std::vector<std::thread> threads;
  for (int client = 0; client < plan.clients; ++client)
    threads.emplace_back([&, client] { runClient(plan, connect, client, end, logs[client]); });
  for (std::thread& thread : threads) thread.join();
  return logs;
}

QStringList accountFor(const SoakPlan& plan, const QList<ClientLog>& logs,
                       store::BookStore& books) {
  QStringList faults;
  const auto fault = [&](const QString& line) {
    if (faults.size() < 20) faults << line;
  };
  QStringList listed;
  if (const int error = books.referenceNames(kCustomers, listed))
    return {QStringLiteral("the names cannot be read: %1").arg(store::describe(error))};
  QSet<QString> present;
  for (const QString& name : listed) present.insert(store::nameKey(name));

  QSet<int> deleted;
  for (const ClientLog& log : logs) {
    for (int company : log.deleted) deleted.insert(company);
    for (const QString& name : log.added)
      if (!present.contains(store::nameKey(name))) fault("added, but not listed: " + name);
  }
  for (int company = 0; company < plan.companies; ++company) {
    const bool listedNow = present.contains(store::nameKey(referenceName(company)));
    if (deleted.contains(company) && listedNow)
      fault("deleted, but still listed: " + referenceName(company));
    if (!deleted.contains(company) && !listedNow)
      fault("never deleted, but not listed: " + referenceName(company));
  }

  // Each field's committed edits must form one chain from its first value to the value stored
  // now: an edit stored over a value its client was never shown would start a second branch.
  QHash<QPair<int, int>, QHash<QString, QString>> chains;  // (company, field): shown -> text
  for (const ClientLog& log : logs) {
    for (const ClientLog::Edit& edit : log.edits) {
      QHash<QString, QString>& chain = chains[{edit.company, edit.field}];
      // A missing value gets a text of its own, to keep it apart from a value that is present but
      // empty.
      const QString shown = edit.shown.value_or(QStringLiteral("<no value>"));
      if (chain.contains(shown))
        fault(QStringLiteral("%1, field %2: \"%3\" and \"%4\" were both stored over \"%5\"")
                  .arg(referenceName(edit.company))
                  .arg(edit.field)
                  .arg(chain.value(shown), edit.text, shown));
      chain.insert(shown, edit.text);
    }
  }
  for (auto it = chains.cbegin(); it != chains.cend(); ++it) {
    const auto [company, field] = it.key();
    const QHash<QString, QString>& chain = it.value();
    // The start of a chain is the one shown value that no edit wrote. Links A to B and B to C
    // write B and C, which leaves A.
    QSet<QString> written;
    for (const QString& text : chain) written.insert(text);
    QString value;
    int starts = 0;
    for (auto link = chain.cbegin(); link != chain.cend(); ++link)
      if (!written.contains(link.key())) value = link.key(), ++starts;
    if (starts != 1) continue;  // already told above
    // From A the walk takes two steps, as many as there are links, and ends on C, the value the
    // field should hold. The bound on steps ends the walk even if the links form a loop.
    int steps = 0;
    while (chain.contains(value) && steps <= chain.size()) value = chain.value(value), ++steps;
    store::RecordFields stored;
    books.readRecord(kCustomers, {referenceName(company), {}}, stored);
    const QString now = stored.values.value(field).value_or(QStringLiteral("<no value>"));
    if (steps != chain.size() || now != value)
      fault(QStringLiteral("%1, field %2: holds \"%3\", the last committed edit wrote \"%4\"")
                .arg(referenceName(company))
                .arg(field)
                .arg(now, value));
  }
  return faults;
}

}  // namespace bench
