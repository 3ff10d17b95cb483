// The two lists and the record display: filling a list from its table, and showing the
// record an entry names.
#include <QLineEdit>
#include <cstdio>

#include "store/store_state.h"
#include "windows/main/book_tables.h"
#include "windows/main/field_text.h"
#include "windows/main/frmWiku.h"

// Reads every name first and sorts once: a book of many thousand references fills at once.
void frmWiku::fillList(platform::ComboBox* list, const store::Statement& statement,
                       const QString& column) {
  // Null names add no entry; empty ones would only add further empty entries. A failing
  // read lists what came before it.
  QStringList names;
  store::dbMain.readTexts(statement, column, names);
  // With nothing listed, one empty entry keeps index 0 selectable.
  if (names.isEmpty()) names << QString();
  list->fillSorted(std::move(names));
}

void frmWiku::subFillReferences() {
  Combo1->clearAll();
  fillList(Combo1, store::referenceList(modMain::strSource), QStringLiteral("ref"));
}

void frmWiku::subFillContacts() {
  Combo2->clearAll();
  fillList(Combo2, store::keyedSelect(activeBook().table(store::kRefCom), Combo1->currentText()),
           QStringLiteral("com"));
}

void frmWiku::findFieldsWithoutColumn() {
  m_fieldsWithoutColumn.clear();
  const struct {
    const char* suffix;
    QStringList columns;
    QList<QLineEdit*> fields;
  } tables[] = {{store::kRefData, store::referenceColumns(), referenceFields()},
                {store::kRefComData, store::contactColumns(), contactFields()}};
  for (const auto& [suffix, columns, fields] : tables) {
    const QString table = activeBook().table(suffix);
    const QStringList present = store::dbMain.columnNames(table);
    // A table that is missing altogether fails every read, and an unread record is never
    // written back.
    if (present.isEmpty()) continue;
    QStringList missing;
    for (int i = 0; i < columns.size(); ++i) {
      if (present.contains(columns[i], Qt::CaseInsensitive)) continue;
      missing << columns[i];
      m_fieldsWithoutColumn << fields[i];
      fields[i]->setReadOnly(true);
    }
    if (!missing.isEmpty())
      std::fprintf(stderr, "wiKu: the table %s has no column %s; its field stays empty\n",
                   qPrintable(table), qPrintable(missing.join(QStringLiteral(", "))));
  }
}

bool frmWiku::hasColumn(const QLineEdit* field) const {
  return !m_fieldsWithoutColumn.contains(field);
}

// Fields of a column without a value, or of a record without a row, stay empty. Returns
// false when the store refused the read (locked or damaged file): the empty fields then do
// not show the record, and writing them back would wipe it.
bool frmWiku::showRow(const store::Statement& statement, const QStringList& columnNames,
                      const QList<QLineEdit*>& fields) {
  const int error = store::openMain(statement);
  if (error == 0) {
    for (int i = 0; i < fields.size(); ++i) {
      QString value;
      if (store::rsMain.text(columnNames[i], value) == 0) {
        fieldtext::show(fields[i], value);
        fields[i]->setCursorPosition(0);  // a long text shows its start, as typed
      }
    }
  }
  store::rsMain.Close();
  return error == 0;
}

void frmWiku::Combo1_Click() {
  for (QLineEdit* field : referenceFields()) fieldtext::show(field, QString());
  const QString reference = Combo1->currentText();
  m_referenceRead = reference.isEmpty() ||
                    showRow(store::keyedSelect(activeBook().table(store::kRefData), reference),
                            store::referenceColumns(), referenceFields());
  Combo2->clearAll();
  subFillContacts();
  Combo2->setListIndex(0);
  Combo2_Click();
}

void frmWiku::Combo2_Click() {
  for (QLineEdit* field : contactFields()) fieldtext::show(field, QString());
  const QString contact = Combo2->currentText();
  m_contactRead = true;
  if (contact.isEmpty()) return;
  m_contactRead = showRow(
      store::keyedSelect(activeBook().table(store::kRefComData), Combo1->currentText(), contact),
      store::contactColumns(), contactFields());
}
