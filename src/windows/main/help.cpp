// The help: the text file of the active language in the program's folder (an installed
// program's: in its installation), opened with the desktop's viewer for text files. No command
// line is built.
#include "app/modMain.h"
#include "platform/data_folder.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "windows/main/frmWiku.h"

void frmWiku::subShowHelp() {
  const QString folder = platform::dataFolders(platform::programFolder()).shared;
  for (const char* language : {"pt", "uk", "es"}) {
    if (modMain::strLanguage == QLatin1String(language))
      platform::shell().open(folder + "/help-" + language + ".txt");
  }
}
