#pragma once

class frmWiku;

// The start-up sequence: data folder, file checks, database check and notes tables, language
// (asking for it when none is stored), text catalogue, then the main window.
namespace modMain {

// Returns false when the program must end (a required file is missing or the database cannot
// be opened; the user has been told). Reads the password setting once; the steps after it run
// again from the language chooser's OK. The database stays open for the main window.
bool subStartup();

// The main window start-up opened, or nullptr.
frmWiku* mainWindow();

}  // namespace modMain
