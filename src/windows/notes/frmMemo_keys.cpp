// The key rules of the notes box: Escape closes without storing, a selection takes only the
// keys that move, delete or copy, and Ctrl+V inserts the clipboard's plain text in the box's
// own font.
#include <QTextEdit>

#include "platform/clipboard.h"
#include "platform/fonts.h"
#include "platform/key_codes.h"
#include "windows/main/frmWiku.h"
#include "windows/notes/frmMemo.h"

namespace {

constexpr int kWithheld = 3;  // a code the box does not act on

bool passesSelection(int keyCode, int shift) {
  using namespace platform::vk;
  switch (keyCode) {
    case Delete:
    case Left:
    case Up:
    case Right:
    case Down:
    case PageUp:
    case PageDown:
      return true;
    case C:
    case X:
      return shift == platform::shift::Ctrl;
    default:
      return false;
  }
}

}  // namespace

void frmMemo::RichTextBox1_KeyDown(int& keyCode, int shift) {
  if (keyCode == platform::vk::Escape) {
    blnMemoDirty = false;
    keyCode = kWithheld;  // closed here; the dialog must not see it again
    reject();
    return;
  }
  if (m_main.Combo1->currentText().isEmpty()) return;
  if (RichTextBox1->textCursor().hasSelection()) {
    if (!passesSelection(keyCode, shift)) keyCode = kWithheld;
    return;
  }
  if (keyCode == platform::vk::V && shift == platform::shift::Ctrl && blnMemoDirty) {
    keyCode = kWithheld;
    pastePlainText();
  }
}

void frmMemo::pastePlainText() {
  RichTextBox1->insertPlainText(platform::clipboard().text());
  QTextCharFormat plain;
  plain.setFont(platform::arial8());
  plain.setFontWeight(QFont::Normal);
  plain.setFontItalic(false);
  plain.setFontStrikeOut(false);
  plain.setFontUnderline(false);
  RichTextBox1->setCurrentCharFormat(plain);
}
