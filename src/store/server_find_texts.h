#pragma once

// Private to the server's find index: the companies' texts, read as the file's index reads
// them (find_company.h), many companies with one statement per table.
#include <QHash>
#include <QString>
#include <QStringList>

#include "store/find_company.h"

namespace store {

class ServerConnection;

// The listed companies of BOOK among KEYS (name keys), by key; a key without a listed company
// is left out.
int readServerCompanies(ServerConnection& connection, const QString& book, const QStringList& keys,
                        QHash<QString, CompanyContent>& companies);

// KEYS as one bound value: a JSON array, which the statements unpack.
QString jsonArray(const QStringList& texts);

}  // namespace store
