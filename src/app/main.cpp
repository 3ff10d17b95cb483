#include <QApplication>

#include "app/startup.h"

// The program takes no arguments; it lives in its windows once the start-up has opened them.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("wiKu"));
  // The desktop entry of an installed wiKu, so that the desktop shows its name and icon.
  app.setDesktopFileName(QStringLiteral(WIKU_DESKTOP_ID));
  if (!modMain::subStartup()) return 1;
  return app.exec();
}
