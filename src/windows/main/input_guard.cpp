// The input guard: the fields can be edited only while the list above them names an
// existing entry; a list text that names none is wiped with the fields below it.
#include <QLineEdit>

#include "store/textkey.h"
#include "windows/main/field_text.h"
#include "windows/main/frmWiku.h"

// The upper-case form of the text is taken once: the reference list may hold a whole book.
bool frmWiku::namesAnEntry(const platform::ComboBox* list) {
  const QString text = list->currentText();
  if (text.isEmpty()) return false;
  const QString key = store::upperKey(text);
  const int count = list->count();
  for (intItem = 0; intItem < count; ++intItem)
    if (store::upperKey(list->entry(intItem)) == key) return true;
  return false;
}

void frmWiku::subComboProtection() {
  const bool referenceNamed = namesAnEntry(Combo1);
  for (QLineEdit* field : referenceFields())
    field->setReadOnly(!referenceNamed || !hasColumn(field));
  if (!referenceNamed) {
    Combo1->setEditText(QString());
    for (QLineEdit* field : referenceFields()) fieldtext::show(field, QString());
    Combo2->fillSorted({QString()});
    for (QLineEdit* field : contactFields()) fieldtext::show(field, QString());
  }

  const bool contactNamed = namesAnEntry(Combo2);
  for (QLineEdit* field : contactFields()) field->setReadOnly(!contactNamed || !hasColumn(field));
  if (!contactNamed) {
    Combo2->setEditText(QString());
    for (QLineEdit* field : contactFields()) fieldtext::show(field, QString());
  }
}
