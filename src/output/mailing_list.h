#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

// The e-mail mailing list: the book's title and 40 hyphens, then one address per line, then
// one empty line; CR LF after every line.
namespace output {

// ADDRESSES are the address column of the mailing join's rows, in its order: a Null or empty
// value is left out, every other one is written as stored, duplicates included. Without a
// TITLE (a book the program does not know) the heading is left out.
QString mailingList(const std::optional<QString>& title, const QVariantList& addresses);

}  // namespace output
