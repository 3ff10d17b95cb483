// The shown record's address blocks to the clipboard, as plain text.
#include <QLineEdit>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "output/address_blocks.h"
#include "platform/clipboard.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"
#include "windows/menu/menu_commands.h"

namespace menu {
namespace {

// Takes the texts as they stand in the fields, stored or not. The values are matched by position,
// so their order must follow that of ShownAddress.
output::ShownAddress shownAddress(const frmWiku& main) {
  return {main.Combo1->currentText(), main.Combo2->currentText(), main.Text1->text(),
          main.Text2->text(),         main.Text3->text(),         main.Text4->text(),
          main.Text5->text(),         main.Text6->text()};
}

// The block passes through the shared strBuffer, replacing whatever it held. The menu is unloaded
// last, once the text is on the clipboard.
void copyToClipboard(frmWmenu& menu, const QString& block) {
  modMain::strBuffer = block;
  platform::clipboard().clear();
  platform::clipboard().setText(modMain::strBuffer);
  menu.subUnload();
}

}  // namespace

void subCopyPostal(frmWmenu& menu) {
  // The block is built in full before copyToClipboard touches strBuffer or the clipboard.
  copyToClipboard(menu,
                  output::postalBlock(shownAddress(menu.mainWindow()), catalogue::strCapPoBox));
}

void subCopyAddress(frmWmenu& menu) {
  copyToClipboard(menu, output::streetBlock(shownAddress(menu.mainWindow())));
}

}  // namespace menu
