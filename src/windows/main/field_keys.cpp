// The fields' keys: Enter and Down move to the next field, Up to the one before, the ends
// of each group lead into the lists, so the whole window can be worked from the keyboard.
// Each move puts the caret at the start of the field reached.
#include <QLineEdit>

#include "platform/key_codes.h"
#include "platform/send_keys.h"
#include "windows/main/frmWiku.h"
#include "windows/main/navigation.h"

namespace {

constexpr int kHandled = 3;  // the key code that keeps a key-down from the field

}  // namespace

void frmWiku::Text_KeyDown(int field, int& keyCode) {
  using navigation::Move;
  QLineEdit* edit = (referenceFields() + contactFields()).value(field - 1);
  if (!edit) return;
  if (field == 1 || field == 10) blnListKeys = false;
  const Move move = navigation::fieldMove(field, keyCode, !Combo1->currentText().isEmpty());
  if (move == Move::ReferenceList || move == Move::ContactList) {
    edit->setCursorPosition(0);
    (move == Move::ReferenceList ? Combo1 : Combo2)->setFocus();
    keyCode = kHandled;
  }
  subTextKeys(keyCode);
}

// Tab and Home are sent, not acted on at once: they are processed after this handler, in
// order, so the caret goes to the start of the field the focus has moved to.
void frmWiku::subTextKeys(int& keyCode) {
  blnListKeys = false;
  switch (navigation::textKeyMove(keyCode, !Combo1->currentText().isEmpty())) {
    case navigation::Move::Next:
      platform::sendTab();
      platform::sendHome();
      keyCode = kHandled;
      break;
    case navigation::Move::Previous:
      platform::sendBackTab();
      platform::sendHome();
      keyCode = kHandled;
      break;
    default:
      break;
  }
  subReadFormPosition();
  if (keyCode == platform::vk::F1) subShowHelp();
}

void frmWiku::connectKeyHandlers() {
  platform::installKeyHandlers(
      Combo1, [this](int& keyCode, int shift) { Combo1_KeyDown(keyCode, shift); },
      [this](int& keyCode, int shift) { Combo1_KeyUp(keyCode, shift); });
  platform::installKeyHandlers(
      Combo2, [this](int& keyCode, int shift) { Combo2_KeyDown(keyCode, shift); },
      [this](int& keyCode, int shift) { Combo2_KeyUp(keyCode, shift); });
  const QList<QLineEdit*> fields = referenceFields() + contactFields();
  for (int i = 0; i < fields.size(); ++i) {
    const int field = i + 1;
    platform::installKeyHandlers(
        fields[i], [this, field](int& keyCode, int) { Text_KeyDown(field, keyCode); });
  }
}
