// wiku-bench-bare FOLDER: the floor wiKu's start-up is measured against. A plain Qt program
// that reads the same reference names with SQLite (the key from WIKU_PASSWORD), sorts them
// without regard to case in the system locale's order, and fills an editable combo box in a
// window of the main window's size, with the combo box's own lean settings.
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QStringListModel>
#include <QWidget>
#include <algorithm>

#include "peak_memory.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  const QByteArray file = QFile::encodeName(QString::fromLocal8Bit(argv[1]) + "/wiKu.mdb");
  const QByteArray key = qgetenv("WIKU_PASSWORD");

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
  if (!key.isEmpty()) sqlite3_key(db, key.constData(), int(key.size()));
  QStringList names;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT ref FROM clientesRef WHERE ref IS NOT NULL", -1, &statement,
                         nullptr) != SQLITE_OK)
    return 1;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                               sqlite3_column_bytes(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);

  QCollator collator(QLocale::system());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(names.begin(), names.end(), collator);

  QWidget window;
  window.resize(377, 420);
  auto* combo = new QComboBox(&window);
  combo->setEditable(true);
  // As lean as the toolkit allows: no entry measured for the size, rows of one height.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  if (auto* view = qobject_cast<QListView*>(combo->view())) view->setUniformItemSizes(true);
  combo->setGeometry(19, 25, 334, 20);
  combo->setModel(new QStringListModel(names, combo));
  names.clear();
  window.show();
  return bench::reportWhenShown(&window) ? 0 : 1;
}
