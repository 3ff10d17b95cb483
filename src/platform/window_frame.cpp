#include "platform/window_frame.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

#include "platform/twips.h"

namespace platform {
namespace {

// Measures of a fixed dialog frame and its caption bar, in pixels. Qt leaves the real
// decoration to the window manager, so the layer keeps one consistent set of its own.
constexpr int kFrameWidth = 4;
constexpr int kFrameHeight = 4;
constexpr int kCaptionHeight = 23;

// The outer geometry last set in twips, with the pixel geometry it produced: reading back
// returns the twips as set while the window has not moved or changed size since.
constexpr const char* kSetTwips = "wikuOuterTwips";
constexpr const char* kSetPixels = "wikuOuterPixels";

QRect outerPixels(const QWidget* window) {
  return QRect(window->pos(), QSize(window->width() + 2 * kFrameWidth,
                                    window->height() + 2 * kFrameHeight + kCaptionHeight));
}

QRect rememberedTwips(const QWidget* window) {
  if (window->property(kSetPixels).toRect() != outerPixels(window)) return {};
  return window->property(kSetTwips).toRect();
}

}  // namespace

int systemMetric(SystemMetric metric) {
  switch (metric) {
    case SystemMetric::FrameWidth:
      return kFrameWidth;
    case SystemMetric::FrameHeight:
      return kFrameHeight;
    case SystemMetric::CaptionHeight:
      return kCaptionHeight;
  }
  return 0;
}

void setOuterGeometryTwips(QWidget* window, int left, int top, int width, int height) {
  const QRect outer = twipsToPixels(left, top, width, height);
  // move() of a top-level widget places its frame, so the outer position holds as given.
  window->move(outer.topLeft());
  window->setFixedSize(qMax(0, outer.width() - 2 * kFrameWidth),
                       qMax(0, outer.height() - 2 * kFrameHeight - kCaptionHeight));
  window->setProperty(kSetTwips, QRect(left, top, width, height));
  window->setProperty(kSetPixels, outerPixels(window));
}

int outerLeftTwips(const QWidget* window) {
  const QRect set = rememberedTwips(window);
  return set.isNull() ? pixelsToTwipsX(outerPixels(window).left()) : set.left();
}

int outerTopTwips(const QWidget* window) {
  const QRect set = rememberedTwips(window);
  return set.isNull() ? pixelsToTwipsY(outerPixels(window).top()) : set.top();
}

int outerWidthTwips(const QWidget* window) {
  const QRect set = rememberedTwips(window);
  return set.isNull() ? pixelsToTwipsX(outerPixels(window).width()) : set.width();
}

int outerHeightTwips(const QWidget* window) {
  const QRect set = rememberedTwips(window);
  return set.isNull() ? pixelsToTwipsY(outerPixels(window).height()) : set.height();
}

}  // namespace platform
