#include "windows/menu/menu_entries.h"

#include "app/catalogue.h"
#include "windows/menu/printouts.h"

namespace menu {

namespace {

// The command of an entry whose own command is not there yet: it only closes the menu, as
// every command does last.
void subCloseOnly(frmWmenu& menu) { menu.subUnload(); }

}  // namespace

const std::array<Entry, frmWmenu::kEntryCount>& entries() {
  static const std::array<Entry, frmWmenu::kEntryCount> table{{
      {&catalogue::strMenuSource, subCloseOnly},       // switch between the two books
      {&catalogue::strMenuClipPostal, subCloseOnly},   // postal block to the clipboard
      {&catalogue::strMenuClipLocal, subCloseOnly},    // address block to the clipboard
      {&catalogue::strMenuPrintRecord, subPrintFullRecord},  // full-record printout
      {&catalogue::strMenuMailList, subCloseOnly},     // e-mail mailing list file
      {&catalogue::strMenuPostalList, subPrintPostalListing},  // postal listing printout
      {&catalogue::strMenuNotes, subCloseOnly},        // notes window of the shown reference
      {&catalogue::strMenuVersion, subCloseOnly},      // version and contacts message
  }};
  return table;
}

}  // namespace menu
