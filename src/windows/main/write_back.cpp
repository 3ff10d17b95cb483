// Writing the shown record back before a list opens, before the menu opens and on closing,
// so edits always go to the record that was on screen. On a shared book another person may
// have changed the same field meanwhile, or deleted the record: the person is told, and what
// they typed is never dropped without their word.
#include <QLabel>
#include <QLineEdit>

#include "store/book_store.h"
#include "store/errors.h"
#include "windows/common/frmChoice.h"
#include "windows/main/book_tables.h"
#include "windows/main/frmWiku.h"
#include "windows/main/shared_book_texts.h"

namespace {

constexpr int kRefusedTextWidth = 3100;  // twips, one line
constexpr int kGoneTextWidth = 3600;     // two lines

// The shown values after a stored write are the texts written.
void takeWritten(const QList<store::FieldEdit>& edits, QList<std::optional<QString>>& shown) {
  for (const store::FieldEdit& edit : edits) {
    if (edit.field >= shown.size()) shown.resize(edit.field + 1);
    if (edit.text != edit.shown.value_or(QString())) shown[edit.field] = edit.text;
  }
}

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

QString frmWiku::captionOf(const QLineEdit* field) const {
  const QList<QLabel*> captions = {Label3,  Label4,  Label5,  Label6,  Label7,  Label8,  Label9,
                                   Label10, Label11, Label13, Label14, Label15, Label16, Label17};
  const int index = (referenceFields() + contactFields()).indexOf(field);
  return index >= 0 ? captions[index]->text() : QString();
}

// Another person changed some of the fields since they were shown (the others have landed).
// For each, the person chooses between their text and the other's; theirs is written again
// over the other's value. Returns the edits still to write, against the values now stored.
QList<store::FieldEdit> frmWiku::resolveConflict(const QList<QLineEdit*>& fields,
                                                 const store::WriteResult& conflict,
                                                 QList<std::optional<QString>>& shown) {
  shown = conflict.current;
  for (const int field : conflict.conflictingFields) {
    QLineEdit* box = fields[field];
    const QString theirs = shown.value(field).value_or(QString());
    if (box->text() == theirs) continue;
    if (!frmChoice::ask(fieldConflictText(captionOf(box), theirs, box->text()), keepMineText(),
                        takeTheirsText(), this))
      box->setText(theirs);
  }
  return editsOf(fields, shown);
}

// Writes one record back. Returns 0, or the store's error number of a refusal (the edits stay).
// A record another person deleted is told once and no longer written: its text stays on screen.
int frmWiku::writeRecordBack(const store::RecordKey& key, const QList<QLineEdit*>& fields,
                             QList<std::optional<QString>>& shown, bool& read) {
  QList<store::FieldEdit> edits = editsOf(fields, shown);
  for (;;) {
    const store::WriteResult result = m_books.writeRecord(activeBook(), key, edits);
    switch (result.outcome) {
      case store::WriteResult::Outcome::Stored:
        takeWritten(edits, shown);
        return 0;
      case store::WriteResult::Outcome::Refused:
        return result.error ? result.error : store::errStatement;
      case store::WriteResult::Outcome::Gone:
        read = false;
        showError(recordGoneText(), kGoneTextWidth, 2);
        return 0;
      case store::WriteResult::Outcome::Conflict:
        // And write what the person kept, against the values now stored.
        edits = resolveConflict(fields, result, shown);
        break;
    }
  }
}

bool frmWiku::writeBack() {
  if (!blnDirty) return true;
  const QString reference = Combo1->currentText();
  const QString contact = Combo2->currentText();
  int error = 0;
  if (!reference.isEmpty() && m_referenceRead)
    error = writeRecordBack({reference, {}}, referenceFields(), m_shownReference, m_referenceRead);
  if (!contact.isEmpty() && m_contactRead) {
    const int contactError =
        writeRecordBack({reference, contact}, contactFields(), m_shownContact, m_contactRead);
    if (error == 0) error = contactError;
  }
  // Taking the other's text changes the fields; that is no edit of the person's.
  if (error == 0) {
    blnDirty = false;
    return true;
  }
  // The edits stay on screen and marked, so the next write-back tries again; the user is
  // told instead of losing them without a word.
  subReadFormPosition();
  showError(refusalText(error), kRefusedTextWidth);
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
