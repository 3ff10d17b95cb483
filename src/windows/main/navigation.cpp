/*
 * Turns a key press into a focus move without touching a widget: fieldMove settles the ends of
 * each group first and leaves every other case to textKeyMove.
 */
#include "windows/main/navigation.h"

#include "platform/key_codes.h"

namespace navigation {

using namespace platform;

Move textKeyMove(int keyCode, bool referenceShown) {
  if (!referenceShown) return Move::Stay;
  if (keyCode == vk::Enter || keyCode == vk::Down) return Move::Next;
  if (keyCode == vk::Up) return Move::Previous;
  return Move::Stay;
}

Move fieldMove(int field, int keyCode, bool referenceShown) {
  const bool forward = keyCode == vk::Enter || keyCode == vk::Down;
  if (field == 1 && keyCode == vk::Up) return Move::ReferenceList;
  // Enter in field 9 gives ContactList, but Up there falls through to Previous.
  if (field == 9 && forward) return Move::ContactList;
  if (field == 10 && keyCode == vk::Up) return Move::ContactList;
  if (field == 14 && forward) return Move::ReferenceList;
  return textKeyMove(keyCode, referenceShown);
}

}  // namespace navigation
