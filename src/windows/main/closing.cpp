// Closing: the last write-back, the window's place and the active book stored for the next
// opening, and the database closed. Never cancelled.
#include <QTimer>

#include "app/modMain.h"
#include "platform/settings.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "windows/main/frmWiku.h"
#include "windows/main/int16_text.h"

// The per-user settings are only read; a value that is no 16-bit number keeps the previous one.
void frmWiku::subReadFormPosition() {
  const QString application = QStringLiteral("wiKu");
  const QString section = QStringLiteral("frmWiku_Settings");
  toInt16(platform::userSetting(application, section, QStringLiteral("FormLeft"),
                                QString::number(platform::outerLeftTwips(this))),
          modMain::intMainLeft);
  toInt16(platform::userSetting(application, section, QStringLiteral("FormTop"),
                                QString::number(platform::outerTopTwips(this))),
          modMain::intMainTop);
}

void frmWiku::Unload() {
  if (m_unloaded) return;
  m_unloaded = true;
  // Nothing may show a record again while the window goes.
  Timer1->stop();
  Timer2->stop();
  m_othersTimer->stop();

  subReadFormPosition();
  writeBack();

  store::PersonalSettings place;
  place.left = QString::number(modMain::intMainLeft);
  place.top = QString::number(modMain::intMainTop);
  place.activeBook = modMain::strSource;
  m_books.writeSettings(place);
  m_books.close();
}
