#pragma once

class frmWmenu;

// The commands of the menu's entries. Each ends by unloading the menu window; the notes and
// version commands unload it first and then open their own modal window.
namespace menu {

// Switches between the customer and the supplier book and rebuilds the main window.
void subSwitchBooks(frmWmenu& menu);
// The shown record's post-office-box block (street block when it has no box) to the clipboard.
void subCopyPostal(frmWmenu& menu);
// The shown record's street block to the clipboard.
void subCopyAddress(frmWmenu& menu);
// The e-mail addresses of every contact of the book to output.txt, which then opens.
void subMailingList(frmWmenu& menu);
// The notes window of the shown reference.
void subNotes(frmWmenu& menu);
// The version and contacts message.
void subVersion(frmWmenu& menu);

}  // namespace menu
