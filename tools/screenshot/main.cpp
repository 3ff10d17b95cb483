// wiku-screenshot FILE.png: saves what the display shows.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Checked after QGuiApplication is built, because that removes the options Qt itself understands
  // from argc.
  if (argc != 2) {
    std::fprintf(stderr, "usage: wiku-screenshot FILE.png\n");
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  // Window 0 stands for the whole screen.
  if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "wiku-screenshot: could not save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
