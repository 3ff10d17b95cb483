#pragma once

#include <QString>

// The books the start-up is measured on: one generated customer book, plain and encrypted.
namespace bench {

// FOLDER/plain and FOLDER/encrypted, each a program folder (wiKu.mdb and output.txt) holding
// the same book of COUNT references; the encrypted one has kBookPassword (generate.h). Returns an
// empty text, or what failed.
QString makeBooks(const QString& folder, int count);

}  // namespace bench
