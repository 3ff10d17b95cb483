#pragma once

// What the tests of the main window share: opening it as start-up does, reading its lists
// and fields, another program holding the file, and reading back what the books hold.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "store/book_store.h"
#include "support/engine_books.h"
#include "support/file_lock.h"
#include "windows/main/frmWiku.h"

namespace windowfixture {

inline const QString kBook = QStringLiteral("clientes");

using testsupport::EngineBooks;

inline QString engine() {
  return testsupport::currentEngine();
}

// Opens the window as start-up does, shown and active, with the focus on the reference list.
inline std::unique_ptr<frmWiku> openWindow() {
  auto window = std::make_unique<frmWiku>();
  window->show();
  QApplication::setActiveWindow(window.get());
  if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
  return window;
}

inline QStringList entries(const platform::ComboBox* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->entry(i);
  return names;
}

inline QStringList texts(const QList<QLineEdit*>& fields) {
  QStringList values;
  for (const QLineEdit* field : fields) values << field->text();
  return values;
}

inline bool allLocked(const QList<QLineEdit*>& fields, bool locked) {
  for (const QLineEdit* field : fields)
    if (field->isReadOnly() != locked) return false;
  return true;
}

using WriteLock = testsupport::FileLock;

// A field of the record KEY as the book holds it (nullopt: Null, or no such record).
inline std::optional<QString> stored(EngineBooks& books, const store::RecordKey& key,
                                     const QString& column) {
  store::RecordFields record;
  if (books.books().readRecord(store::Book(kBook), key, record) != 0) return std::nullopt;
  return record.values.value(store::columnsOf(key.kind()).indexOf(column));
}

inline QString refData(EngineBooks& books, const QString& column, const QString& ref) {
  return stored(books, {ref, {}}, column).value_or(QString());
}

inline QString refComData(EngineBooks& books, const QString& column, const QString& ref,
                          const QString& com) {
  return stored(books, {ref, com}, column).value_or(QString());
}

}  // namespace windowfixture
