// The e-mail mailing list: every contact's address of the active book written anew to
// output.txt in the program's folder, which the desktop then opens.
#include <QFontMetrics>
#include <optional>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "output/mailing_list.h"
#include "output/text_file.h"
#include "platform/fonts.h"
#include "platform/shell.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"
#include "windows/menu/menu_commands.h"

namespace menu {
namespace {

constexpr int kMessageWidth = 4500;  // twips: a sentence, then the file's path
constexpr int kMessageHeight = 2 * modMsgBox::kOneLineHeight;

std::optional<QString> bookTitle() {
  if (modMain::strSource == QLatin1String("clientes")) return catalogue::strCustomers;
  if (modMain::strSource == QLatin1String("fornecedores")) return catalogue::strSuppliers;
  return std::nullopt;
}

// A list that cannot be read whole holds the addresses read before the failure.
QVariantList addresses(store::BookStore& books) {
  QStringList read;
  books.mailingAddresses(store::Book(modMain::strSource), read);
  return QVariantList(read.cbegin(), read.cend());
}

QString notWrittenText(const QString& file) {
  QString sentence = QStringLiteral("The mailing list could not be written to");
  if (modMain::strLanguage == QLatin1String("pt"))
    sentence = QStringLiteral("Não foi possível escrever a lista de mailing em");
  if (modMain::strLanguage == QLatin1String("es"))
    sentence = QStringLiteral("No se ha podido escribir la lista de mailing en");
  return sentence + QStringLiteral("\r\n") + file;
}

}  // namespace

void subMailingList(frmWmenu& menu) {
  modMain::strBuffer = output::mailingList(bookTitle(), addresses(menu.mainWindow().books()));
  const QString file = modMain::outputFile();
  if (output::replaceTextFile(file, modMain::strBuffer)) {
    platform::shell().open(file);
    menu.subUnload();
    return;
  }
  // No stale list is shown as if it were the new one.
  menu.subUnload();
  const frmWiku& main = menu.mainWindow();
  // Wide enough for the whole path, which has no blanks to wrap at.
  const int pathWidth =
      platform::pixelsToTwipsX(QFontMetrics(platform::arial8()).horizontalAdvance(file));
  modMsgBox::showMessage(QStringLiteral("103"), notWrittenText(file),
                         qMax(kMessageWidth, pathWidth + 300), kMessageHeight,
                         modMsgBox::kOneLineExtraWidth, platform::outerWidthTwips(&main),
                         platform::outerHeightTwips(&main));
}

}  // namespace menu
