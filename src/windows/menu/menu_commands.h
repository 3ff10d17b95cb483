#pragma once

class QObject;
class frmWiku;
class frmWmenu;

// The commands of the menu's entries. Each ends by unloading the menu window; the notes and
// version commands unload it first and then open their own modal window.
namespace menu {

// Switches between the customer and the supplier book and rebuilds the main window.
void subSwitchBooks(frmWmenu& menu);
// The switch itself, also for the find window: writes MAIN back, stores the other book and
// rebuilds the main window on it (MAIN is destroyed once BUSY is). The new main window, or
// nullptr when the store refused (the user has been told and the book stays).
frmWiku* switchBooks(frmWiku& main, QObject* busy);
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
