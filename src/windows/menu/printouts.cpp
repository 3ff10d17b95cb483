#include "windows/menu/printouts.h"

#include <QLabel>
#include <QLineEdit>
#include <array>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "output/full_record_printout.h"
#include "output/postal_listing_printout.h"
#include "platform/icons.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"

namespace menu {
namespace {

constexpr int kEmblem = 101;
// Paper shows a picture in far more detail than the screen.
constexpr int kEmblemDetail = 8;
constexpr int kPrinterErrorTextWidth = 3000;

// The job is abandoned (a half-written PDF never takes the chosen name), the menu closes and
// the message tells the user that nothing, or not all, was printed.
void subPrinterError(frmWmenu& menu) {
  platform::printer().KillDoc();
  const frmWiku& main = menu.mainWindow();
  const int mainWidth = platform::outerWidthTwips(&main);
  const int mainHeight = platform::outerHeightTwips(&main);
  menu.subUnload();
  modMsgBox::showMessage(QStringLiteral("103"), catalogue::strPrinterError, kPrinterErrorTextWidth,
                         modMsgBox::kOneLineHeight, modMsgBox::kOneLineExtraWidth, mainWidth,
                         mainHeight);
}

void subPrinted(frmWmenu& menu, int failure) {
  if (failure != 0)
    subPrinterError(menu);
  else
    menu.subUnload();
}

// The contact's five values, empty when its row cannot be read.
std::array<QString, 5> contactValues(store::BookStore& books, const QString& reference,
                                     const QString& contact) {
  std::array<QString, 5> values;
  store::RecordFields record;
  if (books.readRecord(store::Book(modMain::strSource), {reference, contact}, record) == 0) {
    for (size_t i = 0; i < values.size(); ++i)
      values[i] = record.values[int(i)].value_or(QString());
  }
  return values;
}

}  // namespace

void subPrintFullRecord(frmWmenu& menu) {
  const frmWiku& main = menu.mainWindow();
  menu.Picture1()->setPixmap(platform::iconPixmap(kEmblem, kEmblemDetail));

  output::FullRecord record;
  record.source = modMain::strSource;
  record.credit = platform::installationSettings().credit;
  record.emblem = menu.Picture1()->pixmap();
  record.dateCaption = main.Label1->text();
  record.name = main.Combo1->currentText();
  const QList<QLineEdit*> fields = main.referenceFields();
  for (size_t i = 0; i < record.fields.size(); ++i) record.fields[i] = fields[int(i)]->text();
  for (int i = 0; i < main.Combo2->count(); ++i) {
    output::ContactValues contact{main.Combo2->entry(i), {}};
    if (!contact.name.isEmpty())
      contact.values = contactValues(main.books(), record.name, contact.name);
    record.contacts.append(contact);
  }

  subPrinted(menu, output::printFullRecord(platform::printer(), record));
}

void subPrintPostalListing(frmWmenu& menu) {
  // A listing that cannot be read whole prints the customers read before the failure.
  QList<output::PostalAddress> addresses;
  menu.mainWindow().books().postalAddresses(addresses);

  subPrinted(menu, output::printPostalListing(platform::printer(), addresses));
}

}  // namespace menu
