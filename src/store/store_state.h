#pragma once

#include <QString>

#include "store/dao.h"

// The store objects shared by the whole program: the open database file the books live in.
namespace store {

extern Database dbMain;
extern QString strPassword;  // the database password setting (never shown or logged)

}  // namespace store
