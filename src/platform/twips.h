#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Twips (1440 per inch) to pixels by the screen's logical DPI: 15 twips a pixel at 96 DPI.
namespace platform {

int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);
// Twips per pixel of the screen, horizontally and vertically (15 at 96 DPI).
double twipsPerPixelX();
double twipsPerPixelY();
QRect twipsToPixels(int left, int top, int width, int height);
// Places a control at LEFT/TOP with WIDTH x HEIGHT, all in twips of its window's client area.
void placeTwips(QWidget* control, int left, int top, int width, int height);

}  // namespace platform
