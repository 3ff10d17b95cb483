#pragma once

class frmWmenu;

// The two printout commands of the menu: each takes its snapshot of the records, prints it on
// the installation's printer and unloads the menu; a printer failure abandons the job and
// ends with the printer-error message instead.
namespace menu {

// The reference shown in the main window, with its contacts.
void subPrintFullRecord(frmWmenu& menu);
// Every customer's postal address, whichever book is active.
void subPrintPostalListing(frmWmenu& menu);

}  // namespace menu
