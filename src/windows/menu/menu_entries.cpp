#include "windows/menu/menu_entries.h"

#include "app/catalogue.h"
#include "windows/menu/menu_commands.h"

namespace menu {

namespace {

// The command of an entry whose own command is not there yet: it only closes the menu, as
// every command does last.
void subCloseOnly(frmWmenu& menu) { menu.subUnload(); }

}  // namespace

const std::array<Entry, frmWmenu::kEntryCount>& entries() {
  static const std::array<Entry, frmWmenu::kEntryCount> table{{
      {&catalogue::strMenuSource, subSwitchBooks},     // switch between the two books
      {&catalogue::strMenuClipPostal, subCopyPostal},  // postal block to the clipboard
      {&catalogue::strMenuClipLocal, subCopyAddress},  // address block to the clipboard
      {&catalogue::strMenuPrintRecord, subCloseOnly},  // full-record printout
      {&catalogue::strMenuMailList, subMailingList},   // e-mail mailing list file
      {&catalogue::strMenuPostalList, subCloseOnly},   // postal listing printout
      {&catalogue::strMenuNotes, subNotes},            // notes window of the shown reference
      {&catalogue::strMenuVersion, subVersion},        // version and contacts message
  }};
  return table;
}

}  // namespace menu
