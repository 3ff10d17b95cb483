// The highlight: the entry under the pointer is white, at most one at a time.
#include <QLabel>
#include <QMouseEvent>

#include "platform/twips.h"
#include "windows/common/dialog_style.h"
#include "windows/menu/frmWmenu.h"
#include "windows/menu/menu_look.h"

void frmWmenu::subMenuReset() {
  for (QLabel* label : m_entries) menu::setBackColor(label, dialogstyle::kGrey);
}

void frmWmenu::subEntryMouseMove(int index) {
  if (menu::backColor(m_entries[index]) == menu::kWhite) return;
  subMenuReset();
  menu::setBackColor(m_entries[index], menu::kWhite);
}

// The highlight stays while the pointer crosses the gaps between the entries and is cleared
// once it leaves their column.
void frmWmenu::subSurfaceMouseMove(int xTwips, int yTwips) {
  if (xTwips <= menu::kEntriesLeft || xTwips >= menu::kEntriesRight ||
      yTwips <= menu::kEntriesTop || yTwips >= menu::kEntriesBottom)
    subMenuReset();
}

void frmWmenu::mouseMoveEvent(QMouseEvent* event) {
  // A control passes on the moves it does not use; only the window's own surface counts here.
  const QPoint at = event->position().toPoint();
  if (childAt(at) == nullptr)
    subSurfaceMouseMove(platform::pixelsToTwipsX(at.x()), platform::pixelsToTwipsY(at.y()));
}
