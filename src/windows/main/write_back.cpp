// Writing the shown record back before a list opens, before the menu opens and on closing,
// so edits always go to the record that was on screen.
#include <QLineEdit>

#include "app/modMain.h"
#include "platform/window_frame.h"
#include "store/errors.h"
#include "store/store_state.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/book_tables.h"
#include "windows/main/frmWiku.h"
#include "windows/main/save_refused_text.h"

namespace {

constexpr int kRefusedTextWidth = 3100;  // twips, one line

// Whether the first row of rsMain holds exactly the fields' texts. A column without a value
// differs from an empty field, so the stored result is the same as writing every column.
// Fields in SKIPPED have no column in the table.
bool rowHolds(const QStringList& columns, const QList<QLineEdit*>& fields,
              const QList<QLineEdit*>& skipped) {
  for (int i = 0; i < fields.size(); ++i) {
    if (skipped.contains(fields[i])) continue;
    const QVariant stored = store::rsMain.value(columns[i]);
    if (stored.isNull() || stored.toString() != fields[i]->text()) return false;
  }
  return true;
}

// Writes FIELDS into COLUMNS of the first row STATEMENT selects. A record without a row is
// not written and is no failure; a row that already holds the texts is left alone. Returns
// the store's error when it refused the write, else 0. Fields in SKIPPED are not written.
int writeRow(const store::Statement& statement, const QStringList& columns,
             const QList<QLineEdit*>& fields, const QList<QLineEdit*>& skipped) {
  int error = store::openMain(statement);
  if (error == 0 && !store::rsMain.isEOF() && !rowHolds(columns, fields, skipped)) {
    error = store::rsMain.Edit();
    for (int i = 0; error == 0 && i < fields.size(); ++i) {
      if (!skipped.contains(fields[i]))
        error = store::rsMain.setValue(columns[i], fields[i]->text());
    }
    if (error == 0) error = store::rsMain.Update();
  }
  store::rsMain.Close();
  return error == store::errNoCurrentRecord ? 0 : error;
}

}  // namespace

bool frmWiku::writeBack() {
  if (!blnDirty) return true;
  const QString reference = Combo1->currentText();
  const QString contact = Combo2->currentText();
  bool refused = false;
  if (!reference.isEmpty() && m_referenceRead)
    refused |= writeRow(store::keyedSelect(activeBook().table(store::kRefData), reference),
                        store::referenceColumns(), referenceFields(), m_fieldsWithoutColumn) != 0;
  if (!contact.isEmpty() && m_contactRead)
    refused |=
        writeRow(store::keyedSelect(activeBook().table(store::kRefComData), reference, contact),
                 store::contactColumns(), contactFields(), m_fieldsWithoutColumn) != 0;
  if (!refused) {
    blnDirty = false;
    return true;
  }
  // The edits stay on screen and marked, so the next write-back tries again; the user is
  // told instead of losing them without a word.
  subReadFormPosition();
  modMsgBox::showMessage(QStringLiteral("103"), saveRefusedText(), kRefusedTextWidth,
                         modMsgBox::kOneLineHeight, modMsgBox::kOneLineExtraWidth,
                         platform::outerWidthTwips(this), platform::outerHeightTwips(this));
  return false;
}

// The list is unlocked after the write-back, not before: while a refusal message is open the
// list's timer must not take the unlocked, closed list for one just closed and show the
// stored record over the edits.
void frmWiku::Combo1_DropDown() {
  writeBack();
  Combo1->setLocked(false);
}

void frmWiku::Combo2_DropDown() {
  writeBack();
  // The contact list opens unlocked only when the reference list names an entry; otherwise
  // its timer unlocks it on the next tick.
  if (namesAnEntry(Combo1)) Combo2->setLocked(false);
}
