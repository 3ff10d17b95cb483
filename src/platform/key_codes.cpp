#include "platform/key_codes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace platform {
namespace {

bool isPrintableText(const QKeyEvent* event) {
  // With Ctrl held a letter is a command (Ctrl+V), whatever text the platform attaches to it.
  if (event->modifiers() & Qt::ControlModifier) return false;
  const QString text = event->text();
  return !text.isEmpty() && text.at(0).isPrint();
}

// Routes one widget's key events to the handlers; owned by that widget.
class KeyHandlerFilter : public QObject {
 public:
  KeyHandlerFilter(QWidget* owner, KeyHandler keyDown, KeyHandler keyUp)
      : QObject(owner), m_keyDown(std::move(keyDown)), m_keyUp(std::move(keyUp)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
      return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    int code = windowsKeyCode(key);
    const int shift = shiftState(key);
    // The handlers run from copies: a handler may close and destroy the window, and this
    // filter with it.
    if (event->type() == QEvent::KeyRelease) {
      // A held key repeats its key-down only, as the handlers expect.
      if (const KeyHandler keyUp = m_keyUp; keyUp && !key->isAutoRepeat()) keyUp(code, shift);
      return false;
    }
    const KeyHandler keyDown = m_keyDown;
    if (!keyDown) return false;
    const int original = code;
    keyDown(code, shift);
    if (code == original) return false;
    // Withheld: the control's only action on a printable key or Backspace is editing the
    // text, which still happens; every other action (Enter, arrows, Delete ...) is dropped.
    return !(isPrintableText(key) || key->key() == Qt::Key_Backspace);
  }

 private:
  KeyHandler m_keyDown;
  KeyHandler m_keyUp;
};

// Key events sent straight to a combo box's line edit go to the combo box instead, which
// hands them on to the line edit, so that the handlers see each key once.
class ForwardToCombo : public QObject {
 public:
  ForwardToCombo(QLineEdit* edit, QComboBox* combo) : QObject(edit), m_combo(combo) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
      return QObject::eventFilter(watched, event);
    QCoreApplication::sendEvent(m_combo, event);
    event->accept();
    return true;
  }

 private:
  QComboBox* m_combo;
};

}  // namespace

int windowsKeyCode(const QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // the letters' upper-case ASCII codes
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vk::Enter;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Escape:
      return vk::Escape;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return vk::PageUp;
    case Qt::Key_PageDown:
      return vk::PageDown;
    case Qt::Key_End:
      return vk::End;
    case Qt::Key_Home:
      return vk::Home;
    case Qt::Key_Left:
      return vk::Left;
    case Qt::Key_Up:
      return vk::Up;
    case Qt::Key_Right:
      return vk::Right;
    case Qt::Key_Down:
      return vk::Down;
    case Qt::Key_Insert:
      return vk::Insert;
    case Qt::Key_Delete:
      return vk::Delete;
    default:
      return 0;
  }
}

int shiftState(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  return (modifiers & Qt::ShiftModifier ? shift::Shift : 0) |
         (modifiers & Qt::ControlModifier ? shift::Ctrl : 0) |
         (modifiers & Qt::AltModifier ? shift::Alt : 0);
}

void installKeyHandlers(QWidget* widget, KeyHandler keyDown, KeyHandler keyUp) {
  auto* filter = new KeyHandlerFilter(widget, std::move(keyDown), std::move(keyUp));
  widget->installEventFilter(filter);
  auto* combo = qobject_cast<QComboBox*>(widget);
  if (!combo) return;
  if (QLineEdit* edit = combo->lineEdit())
    edit->installEventFilter(new ForwardToCombo(edit, combo));
  // While the drop-down is open its list has the keyboard: the handlers hear those keys too.
  combo->view()->installEventFilter(filter);
}

}  // namespace platform
