// The file's one abcSystem row, which holds the person's settings, and the preparation of a
// file for the program.
#include <QPair>

#include "store/errors.h"
#include "store/file_book_store.h"
#include "store/schema.h"
#include "store/sql_statement.h"
#include "store/statements.h"

namespace store {
namespace {

const QString kLanguage = QStringLiteral("wiKuLanguage");
const QString kSource = QStringLiteral("wiKuSource");
const QString kLeft = QStringLiteral("wiKuLeft");
const QString kTop = QStringLiteral("wiKuTop");

// A position that is a whole number is stored as one, as the program always kept it.
QVariant positionValue(const QString& text) {
  bool whole = false;
  const int number = text.toInt(&whole);
  return whole ? QVariant(number) : QVariant(text);
}

QList<QPair<QString, QVariant>> columnValues(const PersonalSettings& settings) {
  QList<QPair<QString, QVariant>> values;
  if (settings.language) values.append({kLanguage, *settings.language});
  if (settings.left) values.append({kLeft, positionValue(*settings.left)});
  if (settings.top) values.append({kTop, positionValue(*settings.top)});
  if (settings.activeBook) values.append({kSource, *settings.activeBook});
  return values;
}

}  // namespace

QString FileBookStore::prepare() {
  // Checked before anything is created, so that a file of another kind stays as it was.
  if (!m_db.hasTable(QStringLiteral("abcSystem")))
    return QStringLiteral("it is not a wiKu database (it has no abcSystem table)");
  int error = errNone;
  {
    Recordset probe;
    error = m_db.OpenRecordset(memoProbe(), probe);
  }
  if (error == errTableNotFound) {
    for (const QString& statement : memoTableCreation())
      m_db.Execute(statement);  // one that fails is skipped
  } else if (error != errNone) {
    return QString::fromUtf8(describe(error));
  }
  createMissingIndexes(m_db);
  return {};
}

// Each setting is read on its own, so a column another tool left out costs only its value.
int FileBookStore::readSettings(PersonalSettings& settings) {
  std::optional<QString>* members[] = {&settings.language, &settings.activeBook, &settings.left,
                                       &settings.top};
  const QString columns[] = {kLanguage, kSource, kLeft, kTop};
  int firstError = errNone;
  for (int i = 0; i < 4; ++i) {
    Recordset row;
    const int error = m_db.OpenRecordset(store::settings(columns[i]), row);
    QString text;
    if (row.text(columns[i], text) == errNone) *members[i] = text;
    if (firstError == errNone) firstError = error;
  }
  return firstError;
}

int FileBookStore::writeSettings(const PersonalSettings& settings) {
  const QList<QPair<QString, QVariant>> values = columnValues(settings);
  // Nothing to store, as for a server's user who never kept a setting.
  if (values.isEmpty()) return errNone;
  QStringList columns;
  for (const auto& [column, value] : values) columns << column;
  Recordset row;
  int error = m_db.OpenRecordset(store::settings(columns.join(", ")), row);
  bool holds = error == errNone;
  for (const auto& [column, value] : values) {
    QString stored;
    if (row.text(column, stored) != errNone || stored != textOf(value)) holds = false;
  }
  if (error == errNone && !holds) {
    error = row.Edit();
    for (const auto& [column, value] : values) {
      if (error == errNone) error = row.setValue(column, value);
    }
    if (error == errNone) error = row.Update();
  }
  return error;
}

}  // namespace store
