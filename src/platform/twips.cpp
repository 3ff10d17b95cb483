/*
 * Converts between twips and pixels separately for each axis. The primary screen is looked up on
 * each call and nothing is cached, so results follow its current logical DPI.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;

// Null without a GUI application object; callers then use the fallback DPI.
QScreen* primaryScreen() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
             ? QGuiApplication::primaryScreen()
             : nullptr;
}

}  // namespace

double twipsPerPixelX() {
  const QScreen* screen = primaryScreen();
  return kTwipsPerInch / (screen ? screen->logicalDotsPerInchX() : kFallbackDpi);
}

double twipsPerPixelY() {
  const QScreen* screen = primaryScreen();
  return kTwipsPerInch / (screen ? screen->logicalDotsPerInchY() : kFallbackDpi);
}

int twipsToPixelsX(int twips) {
  // Rounding loses detail: at 96 DPI, 100 twips become 7 pixels, which convert back to 105 twips.
  return qRound(twips / twipsPerPixelX());
}
int twipsToPixelsY(int twips) {
  return qRound(twips / twipsPerPixelY());
}
int pixelsToTwipsX(int pixels) {
  return qRound(pixels * twipsPerPixelX());
}
int pixelsToTwipsY(int pixels) {
  return qRound(pixels * twipsPerPixelY());
}

QRect twipsToPixels(int left, int top, int width, int height) {
  // Width is rounded on its own, not derived from a rounded right edge.
  return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
               twipsToPixelsY(height));
}

void placeTwips(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(twipsToPixels(left, top, width, height));
}

}  // namespace platform
