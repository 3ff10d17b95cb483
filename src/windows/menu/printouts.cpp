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
#include "store/book.h"
#include "store/store_state.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"

namespace menu {
namespace {

constexpr int kEmblem = 101;
// Paper shows a picture in far more detail than the screen.
constexpr int kEmblemDetail = 8;
constexpr int kPrinterErrorTextWidth = 3000;

QString columnText(const QString& column) {
  return store::rsMain.value(column).toString();
}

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

// The contact's five values into the menu's value slots, empty when its row cannot be read.
void subReadContact(frmWmenu& menu, const QString& reference, const QString& contact) {
  const std::array<QVariant*, 5> valueSlots{&menu.varValue1, &menu.varValue2, &menu.varValue3,
                                            &menu.varValue4, &menu.varValue5};
  for (QVariant* slot : valueSlots) *slot = QString();
  const QString table = store::Book(modMain::strSource).table(store::kRefComData);
  if (store::openMain(store::keyedSelect(table, reference, contact)) == 0 &&
      !store::rsMain.isEOF()) {
    const QStringList& columns = store::contactColumns();  // ref10 .. ref14
    for (size_t i = 0; i < valueSlots.size(); ++i) *valueSlots[i] = columnText(columns[int(i)]);
  }
  store::rsMain.Close();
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
    if (!contact.name.isEmpty()) {
      subReadContact(menu, record.name, contact.name);
      contact.values = {menu.varValue1.toString(), menu.varValue2.toString(),
                        menu.varValue3.toString(), menu.varValue4.toString(),
                        menu.varValue5.toString()};
    }
    record.contacts.append(contact);
  }

  subPrinted(menu, output::printFullRecord(platform::printer(), record));
}

void subPrintPostalListing(frmWmenu& menu) {
  QList<output::PostalAddress> addresses;
  // A listing that cannot be read prints nothing.
  if (store::openMain(store::postalJoin()) == 0) {
    while (!store::rsMain.isEOF()) {
      menu.varValue1 = columnText(QStringLiteral("ref"));
      menu.varValue2 = columnText(QStringLiteral("ref1"));
      menu.varValue3 = columnText(QStringLiteral("ref2"));
      menu.varValue4 = columnText(QStringLiteral("ref3"));
      menu.varValue5 = columnText(QStringLiteral("ref4"));
      menu.varValue6 = columnText(QStringLiteral("ref5"));
      menu.strValue7 = columnText(QStringLiteral("ref6"));
      addresses.append({menu.varValue1.toString(), menu.varValue2.toString(),
                        menu.varValue3.toString(), menu.varValue4.toString(),
                        menu.varValue5.toString(), menu.varValue6.toString(), menu.strValue7});
      if (store::rsMain.MoveNext() != 0) break;  // a row that will not pass would repeat
    }
  }
  store::rsMain.Close();

  subPrinted(menu, output::printPostalListing(platform::printer(), addresses));
}

}  // namespace menu
