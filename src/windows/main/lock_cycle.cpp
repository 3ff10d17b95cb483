// The lists' lock cycle: a list that has the focus is locked while closed and unlocked while
// open; each closing of its drop-down shows the record its text names and locks it again.
#include <QTimer>

#include "windows/main/frmWiku.h"

void frmWiku::listGotFocus(platform::ComboBox* list, QTimer* timer) {
  list->setLocked(true);
  timer->start();
}

void frmWiku::listLostFocus(platform::ComboBox* list, QTimer* timer, bool& polledState) {
  list->setLocked(true);
  timer->stop();
  // A list without the focus is closed; its next visit starts from that, not from what the
  // timer saw last time, so the first key pressed there is not taken for one in an open list.
  polledState = false;
  subComboProtection();
}

void frmWiku::listTick(platform::ComboBox* list, bool& polledState, void (frmWiku::*click)()) {
  polledState = platform::fncComboDropped(list);
  // Unlocked while closed: the drop-down has closed since the last tick (or the menu opener
  // unlocked the list).
  if (!list->isLocked() && !polledState) {
    (this->*click)();
    list->setLocked(true);
    subComboProtection();
  }
  if (list->isLocked() && polledState) list->setLocked(false);
}
