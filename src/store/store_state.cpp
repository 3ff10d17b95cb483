#include "store/store_state.h"

namespace store {

// Defined in this order so that rsMain is destroyed before the database it reads.
Database dbMain;
Recordset rsMain;
QString strSQL;
QString strPassword;

int openMain(const Statement& statement) {
  strSQL = statement.text;
  return dbMain.OpenRecordset(statement, rsMain);
}

}  // namespace store
