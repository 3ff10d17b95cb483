// The lists' add and delete commands. The list always ends up holding what the file holds:
// a name the store refused is not listed, and an entry whose row the store would not delete
// stays, each refusal told in the message box.
#include <QLineEdit>

#include "app/catalogue.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "store/errors.h"
#include "store/name_rules.h"
#include "store/textkey.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/book_tables.h"
#include "windows/main/frmWiku.h"
#include "windows/main/list_rules.h"
#include "windows/main/shared_book_texts.h"

namespace {

constexpr int kInvalidValueWidth = 3100;  // twips, one line each
constexpr int kValueExistsWidth = 3050;
constexpr int kRefusedWidth = 3100;

}  // namespace

void frmWiku::showError(const QString& text, int textWidth, int lines) {
  modMsgBox::showMessage(QStringLiteral("103"), text, textWidth, lines * modMsgBox::kOneLineHeight,
                         modMsgBox::kOneLineExtraWidth, platform::outerWidthTwips(this),
                         platform::outerHeightTwips(this));
}

// The command closes the drop-down itself, so the state its timer last saw is over too: the
// next key pressed in the list must not be taken for one in an open list. The list is locked
// at once: a message shown next runs the timer, which would take an unlocked, closed list for
// one just closed and show the stored record over edits still pending.
void frmWiku::closeDropDown(platform::ComboBox* list) {
  list->hidePopup();
  (list == Combo1 ? varDropped1 : blnDropped2) = false;
  list->setLocked(true);
}

void frmWiku::selectEntry(platform::ComboBox* list, int index) {
  list->setListIndex(index);
  list == Combo1 ? Combo1_Click() : Combo2_Click();
}

int frmWiku::entryNaming(const platform::ComboBox* list, const QString& text) const {
  const QString key = store::upperKey(text);
  if (store::upperKey(list->entry(list->listIndex())) == key) return list->listIndex();
  for (int i = 0; i < list->count(); ++i)
    if (store::upperKey(list->entry(i)) == key) return i;
  return -1;
}

void frmWiku::clearBelow(platform::ComboBox* list) {
  if (list == Combo1) {
    for (QLineEdit* field : referenceFields()) field->setText(QString());
    Combo2->clearAll();
    Combo2->addSorted(QString());
  }
  for (QLineEdit* field : contactFields()) field->setText(QString());
}

void frmWiku::addEntry(platform::ComboBox* list) {
  const bool reference = list == Combo1;
  // The name is compared as it will be stored, so "beta " cannot slip in beside "beta".
  const QString name = store::newName(
      list->currentText(), reference ? store::kReferenceNameLength : store::kContactNameLength);
  // The drop-down closes while the message is open, as it does when the window loses focus.
  // Edits still pending (their write-back was refused) stay on screen: no other record is
  // shown over them, so the list goes back to naming the record they belong to.
  auto refuse = [&](int select, const QString& text, int width) {
    if (blnDirty)
      list->setEditText(list->entry(list->listIndex()));
    else if (select >= 0)
      selectEntry(list, select);
    closeDropDown(list);
    showError(text, width);
  };
  // A text of blanks only would be stored as an empty name, which no list shows.
  if (name.isEmpty()) return refuse(0, catalogue::strInvalidValue, kInvalidValueWidth);
  const QString key = store::upperKey(name);
  const int count = list->count();
  for (intItem = 0; intItem <= count; ++intItem) {
    if (store::upperKey(list->entry(intItem)) == key)
      return refuse(intItem, catalogue::strValueExists, kValueExistsWidth);
  }

  // Edits still on screen because their write-back was refused as the list opened are saved
  // before the fields are cleared for the new entry, or the entry is not added.
  if (blnDirty) {
    list->setEditText(list->entry(list->listIndex()));
    closeDropDown(list);
    if (!writeBack()) return;
  }
  const store::Book book = activeBook();
  const int error = reference ? m_books.addReference(book, name)
                              : m_books.addContact(book, Combo1->currentText(), name);
  if (error == store::errKeyExists) {
    // Another person added the name meanwhile: the list shows it now, and it is the one
    // selected, as for a name listed already.
    QStringList names;
    reference ? m_books.referenceNames(book, names)
              : m_books.contactNames(book, Combo1->currentText(), names);
    refillKeepingSelection(list, std::move(names));
    return refuse(entryNaming(list, name), catalogue::strValueExists, kValueExistsWidth);
  }
  if (error != store::errNone) {
    list->setEditText(list->entry(list->listIndex()));
    return refuse(-1, refusalText(error), kRefusedWidth);
  }

  if (list->count() > 0 && list->entry(0).isEmpty()) list->removeEntry(0);
  clearBelow(list);
  const int newIndex = list->addSorted(name);
  list->setEditText(name);
  closeDropDown(list);
  update();
  selectEntry(list, newIndex);
  blnDirty = true;
  // Leaving the list locks it and lets the guard unlock the fields of the new entry.
  QLineEdit* first = reference ? Text1 : Text10;
  first->setFocus();
  first->setCursorPosition(0);
}

void frmWiku::deleteEntry(platform::ComboBox* list) {
  const QString name = list->currentText();
  if (!name.isEmpty()) {
    const store::Book book = activeBook();
    const int error = list == Combo1 ? m_books.deleteReference(book, name)
                                     : m_books.deleteContact(book, Combo1->currentText(), name);
    // No such row means the file no longer holds the entry: it goes from the list too.
    if (error != store::errNone && error != store::errNoCurrentRecord)
      return showError(refusalText(error), kRefusedWidth);
    // The entry removed is the one the text names, which is the selected one unless the
    // name was typed in another case.
    const int removed = entryNaming(list, name);
    if (removed >= 0) {
      list->removeEntry(removed);
      const int next = listrules::indexAfterDelete(list->count(), removed);
      if (next >= 0) selectEntry(list, next);
    }
  }
  if (list->count() == 0) {
    list->clearAll();
    list->addSorted(QString());
    clearBelow(list);
  }
}
