#pragma once

// Where a key pressed in one of the fields Text1 ... Text14 takes the focus. The focus order
// runs Combo1, Text1 ... Text9, Combo2, Text10 ... Text14 and back to Combo1.
namespace navigation {

enum class Move {
  Stay,           // the field keeps the key
  Next,           // the next control of the focus order
  Previous,       // the one before
  ReferenceList,  // straight to Combo1
  ContactList,    // straight to Combo2
};

// The move any field makes for KEY_CODE: Enter and Down go on, Up goes back, but only while
// a reference is shown; other keys stay in the field.
Move textKeyMove(int keyCode, bool referenceShown);

// The move of KEY_CODE in field Text<FIELD>: the ends of each group lead into the lists
// whether or not a reference is shown; elsewhere as textKeyMove.
Move fieldMove(int field, int keyCode, bool referenceShown);

}  // namespace navigation
