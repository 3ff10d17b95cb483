#include "app/modMain.h"

namespace modMain {

QString strDataPath;
QString strLanguage;
QString strSource;
qint16 intMainLeft = 0;
qint16 intMainTop = 0;
qint32 lngFrameWidth = 0;
qint32 lngFrameHeight = 0;
qint32 lngCaptionHeight = 0;
QString strBuffer;

// strDataPath never ends with "/" (the root folder gives ""), so one separator always joins.
QString databaseFile() {
  return strDataPath + "/wiKu.mdb";
}
QString outputFile() {
  return strDataPath + "/output.txt";
}

}  // namespace modMain
