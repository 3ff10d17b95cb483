#include "platform/send_keys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace platform {
namespace {

// Queued behind the events already waiting, so each runs after the current handler has
// returned, in the order sent, on whatever has the focus by then.
template <typename Action>
void queue(Action action) {
  QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
}

// A Tab keystroke moves the focus along the window's tab order as a typed one does.
void typeTab(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return;
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(focus, &press);
}

QLineEdit* editOf(QWidget* widget) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit;
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
  return nullptr;
}

}  // namespace

void sendTab() {
  queue([] { typeTab(Qt::Key_Tab, Qt::NoModifier); });
}

void sendBackTab() {
  queue([] { typeTab(Qt::Key_Backtab, Qt::ShiftModifier); });
}

void sendHome() {
  queue([] {
    if (QLineEdit* edit = editOf(QApplication::focusWidget())) edit->home(false);
  });
}

}  // namespace platform
