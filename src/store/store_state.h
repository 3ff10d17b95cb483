#pragma once

#include <QString>

#include "store/dao.h"

// The store objects shared by the whole program: one workspace, one open database and the one
// recordset of the operation in progress.
namespace store {

extern Database dbMain;
extern Recordset rsMain;
extern QString strSQL;       // the text of the statement rsMain was last opened on
extern QString strPassword;  // the database password setting (never shown or logged)

// Sets strSQL to the statement's text and opens rsMain on it through dbMain.
int openMain(const Statement& statement);

}  // namespace store
