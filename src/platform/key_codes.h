#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Key events as the handlers expect them: the program's key codes and a shift state, with a
// code the handler may replace to withhold the key from the control.
namespace platform {

namespace vk {
inline constexpr int Enter = 13, Escape = 27, PageUp = 33, PageDown = 34, End = 35, Home = 36,
                     Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, C = 67,
                     V = 86, X = 88, F1 = 112, F4 = 115;
}
namespace shift {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}

// The program's key code of a Qt key event (letters and digits as their upper-case ASCII code;
// 0 for keys without one).
int windowsKeyCode(const QKeyEvent* event);
int shiftState(const QKeyEvent* event);

using KeyHandler = std::function<void(int& keyCode, int shift)>;

// Routes the key presses and releases of WIDGET (and, for an editable combo box, of its line
// edit) to the handlers. When KeyDown changes the code, the key is withheld from the control,
// except that printable characters and Backspace still arrive as typed text. Tab and
// Shift+Tab are left to focus navigation and reach no handler.
void installKeyHandlers(QWidget* widget, KeyHandler keyDown, KeyHandler keyUp = {});

}  // namespace platform
