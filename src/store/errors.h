#pragma once

// Error numbers of the record store. Operations report failure by returning one of these
// (0 = success) and never throw, so callers can skip a failing step and go on.
namespace store {

enum Error : int {
  errNone = 0,
  errInvalidUseOfNull = 94,     // a field read as text has no value (Null)
  errFileNotFound = 53,         // the database file (or another required file) is missing
  errNoCurrentRecord = 3021,    // Edit, Delete or a field access without a current row
  errUpdateWithoutEdit = 3020,  // Update or a field write without Edit or AddNew
  errFileNotOpenable = 3051,    // exists but cannot be opened (a folder, no permission)
  errDatabaseReadOnly = 3027,   // the file or its folder cannot be written
  errDiskFull = 3026,
  errDiskIo = 3043,
  errNotADatabase = 3343,  // not a database, or the password does not fit it
  errCorrupt = 3049,
  errTableExists = 3010,  // a table to be created exists already
  errTableNotFound = 3078,
  errLocked = 3260,  // another program holds the file longer than the busy timeout
  errNoSuchColumn = 3265,
  errDatabaseNotOpen = 3420,  // the object is closed or was never opened
  errStatement = 3000,        // any other refusal of the engine
  errKeyExists = 3022,        // the name is taken already (another person may have added it)
  errNotPermitted = 3033,     // the login may read the books but not change them
  errServerGone = 3151,       // the server cannot be reached, or the connection was lost
};

// A short English description of an error number, for messages that name the cause.
const char* describe(int error);

}  // namespace store
