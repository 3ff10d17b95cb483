// The help: the text file of the active language in the program's folder, opened with the
// desktop's viewer for text files. No command line is built.
#include "app/modMain.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "windows/main/frmWiku.h"

void frmWiku::subShowHelp() {
  for (const char* language : {"pt", "uk", "es"}) {
    if (modMain::strLanguage == QLatin1String(language))
      platform::shell().open(platform::programFolder() + "/help-" + language + ".txt");
  }
}
