/*
 * Declares the functions that create the subcommands, each handed out as a plain Command so that
 * the list needs no knowledge of the classes behind them. A new command needs its maker here and a
 * call in commands(), or dispatch will not find it.
 */
#pragma once

#include <memory>

#include "command.h"

// One maker per command file; command_list.cpp puts them in order.
namespace dbtool {

std::shared_ptr<Command> makeInitCommand();
std::shared_ptr<Command> makeCheckCommand();
std::shared_ptr<Command> makeBackupCommand();
std::shared_ptr<Command> makeRestoreCommand();
std::shared_ptr<Command> makePasswordCommand();
std::shared_ptr<Command> makeDeletedCommand();
std::shared_ptr<Command> makeUndeleteCommand();
std::shared_ptr<Command> makePurgeCommand();
std::shared_ptr<Command> makeExportCommand();
std::shared_ptr<Command> makeImportCommand();
std::shared_ptr<Command> makeDuplicatesCommand();
std::shared_ptr<Command> makeFindCommand();
std::shared_ptr<Command> makeMigrateCommand();

}  // namespace dbtool
