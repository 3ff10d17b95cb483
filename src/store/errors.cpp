/*
 * Turns an error number of the store into a short phrase through one switch. The phrases are
 * string literals: the caller neither frees nor keeps a copy of them, and the result is never
 * null.
 */
#include "store/errors.h"

namespace store {

const char* describe(int error) {
  switch (error) {
    case errNone:
      return "no error";
    case errInvalidUseOfNull:
      return "the field has no value";
    case errFileNotFound:
      return "the file was not found";
    case errNoCurrentRecord:
      return "there is no current record";
    case errUpdateWithoutEdit:
      return "the record is not being edited or added";
    case errFileNotOpenable:
      return "the file cannot be opened";
    case errDatabaseReadOnly:
      return "the database cannot be written";
    case errDiskFull:
      return "the disk is full";
    case errDiskIo:
      return "the disk could not be read or written";
    // SQLCipher reports a wrong key in the same way as a file of another format, so the phrase has
    // to name both causes.
    case errNotADatabase:
      return "the file is not a database, or the password does not fit it";
    case errCorrupt:
      return "the database file is damaged";
    case errTableExists:
      return "the table already exists";
    case errTableNotFound:
      return "the table was not found";
    case errLocked:
      return "the database is locked by another program";
    case errNoSuchColumn:
      return "the field was not found";
    case errDatabaseNotOpen:
      return "the database or recordset is not open";
    case errStatement:
      return "the database engine refused the statement";
    case errKeyExists:
      return "the name exists already";
    case errNotPermitted:
      return "the login may not change the books";
    case errServerGone:
      return "the database server cannot be reached";
    // The parameter is an int, so the compiler does not warn when a new Error value has no case
    // here; it would silently end up as "unknown error", as any unlisted number does.
    default:
      return "unknown error";
  }
}

}  // namespace store
