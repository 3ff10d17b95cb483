#pragma once

// Private to the find index: its tables and the statements that make them.
#include <QString>
#include <QStringList>

#include "store/dao.h"

namespace store::findschema {

inline constexpr const char* kTextTable = "wikuFind";              // the full-text table
inline constexpr const char* kNamesTable = "wikuFindNames";        // the names' words alone
inline constexpr const char* kPartsTable = "wikuFindParts";        // the inner parts of numbers
inline constexpr const char* kCompanyTable = "wikuFindCompanies";  // its rows' companies
inline constexpr const char* kPendingTable = "wikuFindPending";    // companies to bring in

// The page cache while the index is written: companies are read once and their words written
// once, so a larger cache than the window's reads need would only keep megabytes of pages that
// nobody reads again while a first index of a large book is built.
inline constexpr int kIndexingCacheKiB = 500;

// Makes the index ready (see FindIndex::prepare).
int prepare(Database& database);
// Drops whatever is left of the index and makes it anew with every company queued.
int rebuild(Database& database);

}  // namespace store::findschema
