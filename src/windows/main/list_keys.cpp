// The lists' keys. While a list's drop-down is closed the list is locked: F1 opens the help,
// Ctrl+Delete deletes the shown entry and the keys that open the drop-down still open it;
// other keys are withheld. While it is open the user types a new name and Ctrl+Insert adds
// it. Releasing Up, Down or Enter in a closed list moves the focus into the fields.
#include <QLineEdit>

#include "platform/key_codes.h"
#include "windows/main/frmWiku.h"

namespace {

using namespace platform;

constexpr int kWithheld = 2;  // the key code that keeps a key-down from the list

bool opensTheList(int keyCode, int shift) {
  return (shift == shift::Alt && (keyCode == vk::Down || keyCode == vk::Up)) ||
         (shift == 0 && keyCode == vk::F4);
}

// Keys the open list acts on itself: moving its highlight, taking the highlighted entry
// (the highlight does not reach the text until it is taken), closing; and the clipboard keys
// of the text being typed.
bool actsInTheOpenList(int keyCode, int shift) {
  if (keyCode == vk::Up || keyCode == vk::Down || keyCode == vk::Escape || keyCode == vk::Enter)
    return true;
  return shift == shift::Ctrl && (keyCode == vk::V || keyCode == vk::X || keyCode == vk::C);
}

bool isCtrl(int shift) {
  return shift == shift::Ctrl;
}

void focusAtStart(QLineEdit* field) {
  field->setFocus();
  field->setCursorPosition(0);
}

}  // namespace

void frmWiku::Combo1_KeyDown(int& keyCode, int shift) {
  intItem = Combo1->listIndex();
  if (!varDropped1) {
    subReadFormPosition();
    if (keyCode == vk::F1)
      subShowHelp();
    else if (keyCode == vk::Delete && isCtrl(shift))
      deleteEntry(Combo1);
    else if (!opensTheList(keyCode, shift))
      keyCode = kWithheld;
  } else if (keyCode == vk::Insert && isCtrl(shift)) {
    addEntry(Combo1);
  } else if (!actsInTheOpenList(keyCode, shift)) {
    keyCode = kWithheld;
  }
}

void frmWiku::Combo2_KeyDown(int& keyCode, int shift) {
  intItem = Combo2->listIndex();
  if (!blnDropped2) {
    subReadFormPosition();
    if (keyCode == vk::F1)
      subShowHelp();
    else if (keyCode == vk::Delete && isCtrl(shift))
      deleteEntry(Combo2);
    else if (!opensTheList(keyCode, shift))
      keyCode = kWithheld;
  } else if (Combo1->currentText().isEmpty()) {
    // No reference shown: no contact can be typed or added.
    Combo2->setLocked(true);
  } else if (keyCode == vk::Insert && isCtrl(shift)) {
    addEntry(Combo2);
  } else if (!actsInTheOpenList(keyCode, shift)) {
    keyCode = kWithheld;
  }
}

// Only a key pressed while the list had the focus moves on: the release of a key that
// brought the focus here from a field finds blnListKeys cleared. A list whose drop-down is
// open (the release of Alt+Down) keeps the focus, whatever its timer last saw.
void frmWiku::Combo1_KeyUp(int keyCode, int) {
  const bool moves =
      !Combo1->currentText().isEmpty() && blnListKeys && !varDropped1 && !Combo1->isDroppedDown();
  if (moves && keyCode == vk::Up)
    focusAtStart(Text14);
  else if (moves && (keyCode == vk::Down || keyCode == vk::Enter))
    focusAtStart(Text1);
  blnListKeys = true;
}

void frmWiku::Combo2_KeyUp(int keyCode, int) {
  const bool moves =
      !Combo1->currentText().isEmpty() && blnListKeys && !blnDropped2 && !Combo2->isDroppedDown();
  if (moves && keyCode == vk::Up)
    focusAtStart(Text9);
  else if (moves && (keyCode == vk::Down || keyCode == vk::Enter))
    focusAtStart(Text10);
  blnListKeys = true;
}
