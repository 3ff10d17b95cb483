#pragma once

// The program's database: wiKu.mdb in the data folder, opened with the password setting.
namespace modMain {

// Opens it as the shared dbMain, for reading and writing, shared with other programs. A dbMain
// already open is kept: the main window goes on with the start-up's connection, so an
// encrypted file derives its key once. Returns the store's error number.
int openProgramDatabase();

}  // namespace modMain
