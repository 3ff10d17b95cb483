/*
 * Builds the one list of subcommands, which dispatch searches by name and prints in its help.
 */
#include "command.h"
#include "commands.h"

namespace dbtool {

const QList<std::shared_ptr<Command>>& commands() {
  // Made at the first call and kept until the program ends, so the returned reference stays valid.
  static const QList<std::shared_ptr<Command>> list = {
      makeInitCommand(),     makeCheckCommand(),   makeBackupCommand(),     makeRestoreCommand(),
      makePasswordCommand(), makeDeletedCommand(), makeUndeleteCommand(),   makePurgeCommand(),
      makeExportCommand(),   makeImportCommand(),  makeDuplicatesCommand(), makeFindCommand(),
      makeMigrateCommand(),
  };
  return list;
}

}  // namespace dbtool
