#pragma once

#include <QString>
#include <array>

#include "windows/menu/frmWmenu.h"

// The menu's entries in their order (Label1 .. Label8): the catalogue text each shows and the
// command its double-click runs. Each command ends by unloading the menu window.
namespace menu {

using Command = void (*)(frmWmenu& menu);

struct Entry {
  const QString* caption;  // a catalogue entry, read when the window loads
  Command command;
};

const std::array<Entry, frmWmenu::kEntryCount>& entries();

}  // namespace menu
