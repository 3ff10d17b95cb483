#pragma once

class QObject;
class frmWiku;

// The main window's lifecycle: one main window at a time, opened at start-up and rebuilt by
// the book switch. Whatever needs the main window asks here, so it follows a rebuilt one.
namespace mainhost {

// Loads and shows the main window, unless one is open already; returns it. The window
// destroys itself when the user closes it.
frmWiku* open();
// The main window open now, or nullptr.
frmWiku* current();
// Unloads the open main window (its closing writes back and stores its place and book),
// then loads and shows a new one, which reads them back. The old window is hidden at once
// but destroyed only after BUSY is destroyed: the handling that runs the reload (the menu,
// opened from the old window's own double-click) is still on the old window's stack.
frmWiku* reload(QObject* busy);

}  // namespace mainhost
