// Ctrl+F from either list or any field opens the find window, and the company chosen there
// is shown as if picked from the lists.
#include <QShortcut>

#include "windows/main/frmWiku.h"

namespace {

frmWiku::FindOpener& findOpener() {
  static frmWiku::FindOpener opener;
  return opener;
}

}  // namespace

void frmWiku::setFindOpener(FindOpener opener) {
  findOpener() = std::move(opener);
}

void frmWiku::connectFindKey() {
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
  shortcut->setObjectName(QStringLiteral("FindKey"));
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this] {
    // Run from a copy: choosing a company of the other book replaces this window.
    if (const FindOpener opener = findOpener()) opener(*this);
  });
}

bool frmWiku::showFound(const QString& reference, const QString& contact) {
  if (!writeBack()) return false;
  const int index = entryNaming(Combo1, reference);
  if (index < 0) return false;
  selectEntry(Combo1, index);
  const int contactIndex = contact.isEmpty() ? -1 : entryNaming(Combo2, contact);
  if (contactIndex >= 0) selectEntry(Combo2, contactIndex);
  Combo1->setFocus();
  subComboProtection();
  return true;
}
