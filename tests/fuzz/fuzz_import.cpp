// Feeds any bytes to the import's reading and planning, as `wiku-db import` reads a file into
// an empty book: whatever the file, it must end in entries or an error, never in a crash, a
// sanitizer's report or a hang.
#include <cstddef>
#include <cstdint>

#include "maintenance/book_import.h"
#include "maintenance/exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const store::BookRows empty;
  maintenance::ImportPlanner planner(empty);
  maintenance::ImportReport report;
  QString error;
  maintenance::parseExchange(
      QByteArrayView(data, qsizetype(size)),
      [&](maintenance::ImportEntry& entry) { planner.add(entry); }, report, error);
  // The report's words are made from what was read: they are part of what is tried.
  planner.plan().reportLines();
  report.lines();
  return 0;
}
