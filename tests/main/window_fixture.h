#pragma once

// What the tests of the main window share: opening it as start-up does, reading its lists
// and fields, another program holding the file, and reading what the file holds.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "support/file_lock.h"
#include "support/program_folder.h"
#include "windows/main/frmWiku.h"

namespace windowfixture {

inline const QString kBook = QStringLiteral("clientes");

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

inline QString refData(const testsupport::ProgramFolder& folder, const QString& column,
                       const QString& ref) {
  return folder
      .value(QStringLiteral("SELECT %1 FROM clientesRefData WHERE ref = ?").arg(column), {ref})
      .toString();
}

inline QString refComData(const testsupport::ProgramFolder& folder, const QString& column,
                          const QString& ref, const QString& com) {
  return folder
      .value(
          QStringLiteral("SELECT %1 FROM clientesRefComData WHERE ref = ? AND com = ?").arg(column),
          {ref, com})
      .toString();
}

}  // namespace windowfixture
