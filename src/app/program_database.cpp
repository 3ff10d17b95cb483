#include "app/program_database.h"

#include "app/modMain.h"
#include "store/store_state.h"

namespace modMain {

int openProgramDatabase() {
  if (store::dbMain.isOpen()) return 0;
  return store::defaultWorkspace().OpenDatabase(
      databaseFile(), false, false, store::connectString(store::strPassword), store::dbMain);
}

}  // namespace modMain
