#include "windows/menu/menu_entries.h"

#include "app/catalogue.h"
#include "windows/menu/menu_commands.h"
#include "windows/menu/printouts.h"

namespace menu {

const std::array<Entry, frmWmenu::kEntryCount>& entries() {
  static const std::array<Entry, frmWmenu::kEntryCount> table{{
      {&catalogue::strMenuSource, subSwitchBooks},             // switch between the two books
      {&catalogue::strMenuClipPostal, subCopyPostal},          // postal block to the clipboard
      {&catalogue::strMenuClipLocal, subCopyAddress},          // address block to the clipboard
      {&catalogue::strMenuPrintRecord, subPrintFullRecord},    // full-record printout
      {&catalogue::strMenuMailList, subMailingList},           // e-mail mailing list file
      {&catalogue::strMenuPostalList, subPrintPostalListing},  // postal listing printout
      {&catalogue::strMenuNotes, subNotes},      // notes window of the shown reference
      {&catalogue::strMenuVersion, subVersion},  // version and contacts message
  }};
  return table;
}

}  // namespace menu
