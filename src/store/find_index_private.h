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

// Makes the index ready (see FindIndex::prepare).
int prepare(Database& database);
// Drops whatever is left of the index and makes it anew with every company queued.
int rebuild(Database& database);

}  // namespace store::findschema
