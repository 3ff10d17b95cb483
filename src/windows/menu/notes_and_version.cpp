// The two commands that close the menu and open a modal window of their own: the notes of
// the shown reference and the version and contacts message.
#include "app/catalogue.h"
#include "app/modMain.h"
#include "platform/settings.h"
#include "platform/window_frame.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"
#include "windows/menu/menu_commands.h"
#include "windows/notes/frmMemo.h"

namespace menu {
namespace {

constexpr int kVersionTextWidth = 1900;  // twips
constexpr int kVersionTextHeight = 1110;

}  // namespace

void subNotes(frmWmenu& menu) {
  frmWiku& main = menu.mainWindow();
  menu.subUnload();
  frmMemo notes(main);
  notes.exec();
}

void subVersion(frmWmenu& menu) {
  const QString lineEnd = QStringLiteral("\r\n");
  modMain::strBuffer = QStringLiteral("Software ") + catalogue::strProduct + lineEnd +
                       platform::installationSettings().notice + lineEnd + catalogue::strMakerMail +
                       lineEnd + catalogue::strVersion + QStringLiteral(" x ") +
                       QStringLiteral("2004") + lineEnd + QStringLiteral("95/98/2000/NT/ME/XP");
  const frmWiku& main = menu.mainWindow();
  const int mainWidth = platform::outerWidthTwips(&main);
  const int mainHeight = platform::outerHeightTwips(&main);
  menu.subUnload();
  modMsgBox::showMessage(QStringLiteral("104"), modMain::strBuffer, kVersionTextWidth,
                         kVersionTextHeight, modMsgBox::kVersionExtraWidth, mainWidth, mainHeight);
}

}  // namespace menu
