// The date label that turns into "Menu" under the pointer and opens the menu on a
// double-click, and the website and e-mail fields that open their address.
#include <QLabel>
#include <QMouseEvent>

#include "platform/shell.h"
#include "platform/system.h"
#include "windows/main/frmWiku.h"

namespace {

frmWiku::MenuOpener& menuOpener() {
  static frmWiku::MenuOpener opener;
  return opener;
}

const QString kMenu = QStringLiteral("Menu");

}  // namespace

void frmWiku::setMenuOpener(MenuOpener opener) {
  menuOpener() = std::move(opener);
}

void frmWiku::Label1_MouseMove() {
  if (Label1->text() == platform::todayText()) Label1->setText(kMenu);
}

// Only the window's own background turns the label back into the date, not its controls.
void frmWiku::mouseMoveEvent(QMouseEvent* event) {
  if (!childAt(event->position().toPoint()) && Label1->text() == kMenu)
    Label1->setText(platform::todayText());
  QWidget::mouseMoveEvent(event);
}

void frmWiku::Label1_DblClick() {
  subReadFormPosition();
  // Edits the store refused stay on screen and marked: the list is not unlocked (its timer
  // would show the stored record over them) and the menu, whose book switch closes this
  // window, does not open, so they cannot be written into the other book.
  const bool saved = writeBack();
  if (saved) Combo1_DropDown();  // nothing left to write: it unlocks the list
  Label1->setText(platform::todayText());
  if (saved && menuOpener()) menuOpener()(*this);
}

// Opens the address with the desktop's handler; no command line is built from the text.
void frmWiku::openLink(const QString& scheme, const QString& address) {
  if (address.isEmpty()) return;
  platform::shell().open(scheme + address);
}
