#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The one abcSystem row: the interface language, the main window's place and the active book,
// read and written through the shared dbMain and rsMain.
namespace store {

// The text of each of COLUMNS into VALUES; a column without a value is left out. Returns the
// store's error when the row could not be read.
int readSystemRow(const QStringList& columns, QHash<QString, QString>& values);

// Writes each (column, value) into the row. A row that already holds the values is left
// alone, so that nothing is written (and the disk not synced) when nothing changed.
int writeSystemRow(const QList<QPair<QString, QVariant>>& values);

}  // namespace store
