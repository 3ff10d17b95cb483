#include "platform/icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace platform {
namespace {

constexpr int kFirstIcon = 101;
constexpr int kLastIcon = 105;
constexpr int kNaturalSize = 32;

QString iconFile(int resource) {
  return QStringLiteral(":/icons/%1.svg").arg(resource);
}

QPixmap render(int resource, int size) {
  QSvgRenderer renderer(iconFile(resource));
  if (!renderer.isValid()) return {};
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  return pixmap;
}

}  // namespace

bool hasIcon(int resource) {
  return resource >= kFirstIcon && resource <= kLastIcon;
}

QIcon icon(int resource) {
  if (!hasIcon(resource)) return {};
  // Rendered here at the usual sizes, so no icon-engine plug-in is needed.
  QIcon result;
  for (int size : {16, 24, 32, 48, 64}) result.addPixmap(render(resource, size));
  return result;
}

QPixmap iconPixmap(int resource, int scale) {
  if (!hasIcon(resource)) return {};
  QPixmap pixmap = render(resource, kNaturalSize * scale);
  pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

}  // namespace platform
