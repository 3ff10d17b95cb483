// The switch between the customer and the supplier book: the choice is stored in abcSystem
// and the main window is rebuilt on the other book's tables.
#include "app/modMain.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "store/errors.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"
#include "windows/main/main_window_host.h"
#include "windows/main/save_refused_text.h"
#include "windows/menu/frmWmenu.h"
#include "windows/menu/menu_commands.h"

namespace menu {
namespace {

constexpr int kMessageWidth = 3100;  // twips, one line

// Whether the store refused to keep SOURCE. Without a settings row nothing is refused: the
// new window then keeps the book strSource names.
bool sourceRefused(store::BookStore& books, const QString& source) {
  store::PersonalSettings book;
  book.activeBook = source;
  const int error = books.writeSettings(book);
  return error != 0 && error != store::errNoCurrentRecord;
}

}  // namespace

frmWiku* switchBooks(frmWiku& main, QObject* busy) {
  // While the menu was open the lists' timer may have shown the record again, marking it for
  // writing back: it goes to the book it was read from now, never into the other book's rows
  // of the same name. A refusal has been told and keeps the book.
  if (!main.writeBack()) return nullptr;
  const QString previous = modMain::strSource;
  modMain::strSource = previous == QLatin1String("clientes") ? QStringLiteral("fornecedores")
                                                             : QStringLiteral("clientes");
  // The new window reads its book from abcSystem: unstored, the switch would only rebuild
  // the old one.
  if (sourceRefused(main.books(), modMain::strSource)) {
    modMain::strSource = previous;
    modMsgBox::showMessage(QStringLiteral("103"), saveRefusedText(), kMessageWidth,
                           modMsgBox::kOneLineHeight, modMsgBox::kOneLineExtraWidth,
                           platform::outerWidthTwips(&main), platform::outerHeightTwips(&main));
    return nullptr;
  }
  return mainhost::reload(busy);
}

void subSwitchBooks(frmWmenu& menu) {
  switchBooks(menu.mainWindow(), &menu);
  menu.subUnload();
}

}  // namespace menu
