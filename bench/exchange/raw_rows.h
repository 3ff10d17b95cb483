#pragma once

#include <QString>

// The floor for the exchange: the engine alone on a plain connection with prepared
// statements, reading or inserting the rows of a customer book, nothing else.
namespace bench {

// Reads every column of every row of the four customer tables as text; returns the rows.
qint64 rawReadBook(const QString& path);

// Copies the four customer tables of FROM into the empty book of TO row by row, in one
// transaction, with one prepared insert per table; returns the rows written (-1: failure).
qint64 rawInsertBook(const QString& from, const QString& to);

}  // namespace bench
