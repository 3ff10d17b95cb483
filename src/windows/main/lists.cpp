// The two lists and the record display: filling a list from its book, and showing the
// record an entry names.
#include <QLineEdit>
#include <cstdio>

#include "store/book_store.h"
#include "windows/main/book_tables.h"
#include "windows/main/field_text.h"
#include "windows/main/frmWiku.h"

// Reads every name first and sorts once: a book of many thousand references fills at once.
// Null names add no entry; empty ones would only add further empty entries. A failing read
// lists what came before it.
void frmWiku::fillList(platform::ComboBox* list, QStringList names) {
  // With nothing listed, one empty entry keeps index 0 selectable.
  if (names.isEmpty()) names << QString();
  list->fillSorted(std::move(names));
}

void frmWiku::subFillReferences() {
  Combo1->clearAll();
  QStringList names;
  m_books.referenceNames(activeBook(), names);
  fillList(Combo1, std::move(names));
}

void frmWiku::subFillContacts() {
  Combo2->clearAll();
  QStringList names;
  m_books.contactNames(activeBook(), Combo1->currentText(), names);
  fillList(Combo2, std::move(names));
}

void frmWiku::findFieldsWithoutColumn() {
  m_fieldsWithoutColumn.clear();
  const struct {
    store::RecordKind kind;
    const char* suffix;
    QList<QLineEdit*> fields;
  } records[] = {{store::RecordKind::Reference, store::kRefData, referenceFields()},
                 {store::RecordKind::Contact, store::kRefComData, contactFields()}};
  for (const auto& [kind, suffix, fields] : records) {
    QStringList missing;
    for (const int field : m_books.fieldsWithoutColumn(activeBook(), kind)) {
      missing << store::columnsOf(kind)[field];
      m_fieldsWithoutColumn << fields[field];
      fields[field]->setReadOnly(true);
    }
    if (!missing.isEmpty())
      std::fprintf(stderr, "wiKu: the table %s has no column %s; its field stays empty\n",
                   qPrintable(activeBook().table(suffix)),
                   qPrintable(missing.join(QStringLiteral(", "))));
  }
}

bool frmWiku::hasColumn(const QLineEdit* field) const {
  return !m_fieldsWithoutColumn.contains(field);
}

// Fields of a column without a value, or of a record without a row, stay empty. Returns
// false when the store refused the read (locked or damaged file): the empty fields then do
// not show the record, and writing them back would wipe it.
bool frmWiku::showRecord(const store::RecordKey& key, const QList<QLineEdit*>& fields,
                         QList<std::optional<QString>>& shown) {
  store::RecordFields record;
  const int error = m_books.readRecord(activeBook(), key, record);
  shown = record.values;
  if (error != 0) return false;
  for (int i = 0; i < fields.size(); ++i) {
    if (!record.values[i]) continue;
    fieldtext::show(fields[i], *record.values[i]);
    fields[i]->setCursorPosition(0);  // a long text shows its start, as typed
  }
  return true;
}

void frmWiku::Combo1_Click() {
  for (QLineEdit* field : referenceFields()) fieldtext::show(field, QString());
  const QString reference = Combo1->currentText();
  m_shownReference.clear();
  m_referenceRead =
      reference.isEmpty() || showRecord({reference, {}}, referenceFields(), m_shownReference);
  Combo2->clearAll();
  subFillContacts();
  Combo2->setListIndex(0);
  Combo2_Click();
}

void frmWiku::Combo2_Click() {
  for (QLineEdit* field : contactFields()) fieldtext::show(field, QString());
  const QString contact = Combo2->currentText();
  m_contactRead = true;
  m_shownContact.clear();
  if (contact.isEmpty()) return;
  m_contactRead = showRecord({Combo1->currentText(), contact}, contactFields(), m_shownContact);
}
