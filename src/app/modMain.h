#pragma once

#include <QString>
#include <QtGlobal>

// The program's shared module-level state: the data folder, the language, the active book,
// the main window's position and the frame measures the other windows place themselves by.
namespace modMain {

extern QString strDataPath;  // folder of wiKu.mdb and output.txt; "" when it is the root "/"
extern QString strLanguage;  // "pt", "uk", "es", or anything else when none is stored
extern QString strSource;    // the active book's table prefix: "clientes" or "fornecedores"
extern qint16 intMainLeft;   // main window position, twips
extern qint16 intMainTop;
extern qint32 lngFrameWidth;  // frame and caption measures, twips
extern qint32 lngFrameHeight;
extern qint32 lngCaptionHeight;
extern QString strBuffer;  // text being assembled for the clipboard, a file or a message

// The database file and the mailing-list file in the data folder.
QString databaseFile();
QString outputFile();

}  // namespace modMain
