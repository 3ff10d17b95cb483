// Writing the shown record back before a list opens, before the menu opens and on closing,
// so edits always go to the record that was on screen.
#include <QLineEdit>

#include "app/modMain.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/book_tables.h"
#include "windows/main/frmWiku.h"
#include "windows/main/save_refused_text.h"

namespace {

constexpr int kRefusedTextWidth = 3100;  // twips, one line

}  // namespace

// Every field that has a column goes to the store with the value it showed: the store decides
// what needs writing.
QList<store::FieldEdit> frmWiku::editsOf(const QList<QLineEdit*>& fields,
                                         const QList<std::optional<QString>>& shown) const {
  QList<store::FieldEdit> edits;
  for (int i = 0; i < fields.size(); ++i) {
    if (hasColumn(fields[i]))
      edits.append({i, i < shown.size() ? shown[i] : std::nullopt, fields[i]->text()});
  }
  return edits;
}

bool frmWiku::writeBack() {
  if (!blnDirty) return true;
  const QString reference = Combo1->currentText();
  const QString contact = Combo2->currentText();
  bool refused = false;
  store::BookStore& books = store::books();
  if (!reference.isEmpty() && m_referenceRead)
    refused |= !books
                    .writeRecord(activeBook(), {reference, {}},
                                 editsOf(referenceFields(), m_shownReference))
                    .stored();
  if (!contact.isEmpty() && m_contactRead)
    refused |= !books
                    .writeRecord(activeBook(), {reference, contact},
                                 editsOf(contactFields(), m_shownContact))
                    .stored();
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
