/*
 * Reads and writes the settings row through the shared rsMain, which both functions open on dbMain
 * and close again before they return.
 */
#include "store/system_row.h"

#include "store/errors.h"
#include "store/sql_statement.h"
#include "store/store_state.h"

namespace store {

int readSystemRow(const QStringList& columns, QHash<QString, QString>& values) {
  const int error = dbMain.OpenRecordset(settings(columns.join(", ")), rsMain);
  for (const QString& column : columns) {
    QString text;
    if (rsMain.text(column, text) == errNone) values.insert(column, text);
  }
  rsMain.Close();
  return error;
}

int writeSystemRow(const QList<QPair<QString, QVariant>>& values) {
  QStringList columns;
  for (const auto& [column, value] : values) columns << column;
  int error = dbMain.OpenRecordset(settings(columns.join(", ")), rsMain);
  bool holds = error == errNone;
  // A column whose text cannot be read counts as different, so the row gets written.
  for (const auto& [column, value] : values) {
    QString stored;
    if (rsMain.text(column, stored) != errNone || stored != textOf(value)) holds = false;
  }
  // After a failing step the later ones are skipped, and that step's error is returned.
  if (error == errNone && !holds) {
    error = rsMain.Edit();
    for (const auto& [column, value] : values) {
      if (error == errNone) error = rsMain.setValue(column, value);
    }
    if (error == errNone) error = rsMain.Update();
  }
  rsMain.Close();
  return error;
}

}  // namespace store
