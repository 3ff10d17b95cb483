// On a shared book, what other people change appears within a second: the lists take the
// names added and deleted, keeping the person's selection and typed text, and the shown record
// is read again when the person has no edits pending on it.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <utility>

#include "app/modMain.h"
#include "store/book_store.h"
#include "store/textkey.h"
#include "windows/main/book_tables.h"
#include "windows/main/frmWiku.h"
#include "windows/main/list_rules.h"

namespace {

constexpr int kOthersInterval = 300;  // milliseconds

bool differs(const QList<QLineEdit*>& fields, const QList<std::optional<QString>>& shown) {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i]->text() != shown.value(i).value_or(QString())) return true;
  return false;
}

}  // namespace

void frmWiku::watchOthersChanges() {
  m_othersTimer = new QTimer(this);
  m_othersTimer->setInterval(kOthersInterval);
  connect(m_othersTimer, &QTimer::timeout, this, &frmWiku::showOthersChanges);
  m_othersTimer->start();
}

// Fields left without their column never change, and a record not read shows nothing of its
// own; otherwise a field whose text is not the value read is an edit.
bool frmWiku::hasPendingEdits() const {
  return (m_referenceRead && differs(referenceFields(), m_shownReference)) ||
         (m_contactRead && !Combo2->currentText().isEmpty() &&
          differs(contactFields(), m_shownContact));
}

bool frmWiku::refillKeepingSelection(platform::ComboBox* list, QStringList names) {
  const QString typed = list->currentText();
  const QString selected = list->entry(list->listIndex());
  list->clearAll();
  fillList(list, std::move(names));
  const int index = entryNaming(list, selected);
  if (index >= 0) list->setListIndex(index);
  list->setEditText(typed);
  return index >= 0;
}

store::OthersChanges frmWiku::takeOthersChanges() {
  keepOthersChanges(m_books.takeOthersChanges());
  return std::exchange(m_othersKept, {});
}

void frmWiku::keepOthersChanges(const store::OthersChanges& changes) {
  m_othersKept.lists += changes.lists;
  m_othersKept.companies += changes.companies;
  m_othersKept.reconnected |= changes.reconnected;
}

void frmWiku::showOthersChanges() {
  // Not while the person picks from an open list, nor under a message or a window opened over
  // this one (a write-back may be waiting there): the changes wait for the next tick.
  if (Combo1->isDroppedDown() || Combo2->isDroppedDown() || QApplication::activeModalWidget())
    return;
  const store::OthersChanges changes = takeOthersChanges();
  if (!changes.any()) return;

  const QString book = modMain::strSource;
  const QString shownKey = store::upperKey(Combo1->entry(Combo1->listIndex()));
  // Back after a lost connection, anything may have changed meanwhile.
  bool shownChanged = changes.reconnected;
  for (const auto& [prefix, company] : changes.companies)
    shownChanged |= prefix == book && store::upperKey(company) == shownKey;
  const bool pending = hasPendingEdits();
  // The list's text names its selected entry unless the person is typing a new name.
  const bool showsSelected = store::upperKey(Combo1->currentText()) == shownKey;

  if (changes.reconnected || changes.lists.contains(book)) {
    const int previous = Combo1->listIndex();
    QStringList names;
    m_books.referenceNames(activeBook(), names);
    if (!refillKeepingSelection(Combo1, std::move(names))) {
      // The shown company was deleted. Its edits stay on screen; the write-back tells.
      if (pending || !showsSelected) return;
      selectEntry(Combo1, qMax(0, listrules::indexAfterDelete(Combo1->count(), previous)));
      return;
    }
  }
  if (!shownChanged || pending || !showsSelected) return;

  // Read again, with the contact the person had selected and the text typed in its list.
  const QString contact = Combo2->entry(Combo2->listIndex());
  const QString typedContact = Combo2->currentText();
  Combo1_Click();
  const int index = entryNaming(Combo2, contact);
  if (index > 0) selectEntry(Combo2, index);
  if (index >= 0) Combo2->setEditText(typedContact);
}
