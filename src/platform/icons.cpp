#include "platform/icons.h"

#include <QIconEngine>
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

QPixmap render(int resource, QSize size) {
  QSvgRenderer renderer(iconFile(resource));
  if (!renderer.isValid()) return {};
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  return pixmap;
}

// A window's icon, drawn at the size the platform asks for when it asks: one that shows no
// window icons never parses the drawing. Window icons are drawn in the normal mode only.
class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(int resource) : m_resource(resource) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    return render(m_resource, size);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
  }
  QIconEngine* clone() const override { return new DrawnIconEngine(m_resource); }

 private:
  int m_resource;
};

}  // namespace

bool hasIcon(int resource) {
  return resource >= kFirstIcon && resource <= kLastIcon;
}

QIcon icon(int resource) {
  if (!hasIcon(resource)) return {};
  // An engine of its own, so no icon-engine plug-in is needed.
  return QIcon(new DrawnIconEngine(resource));
}

QPixmap iconPixmap(int resource, int scale) {
  if (!hasIcon(resource)) return {};
  QPixmap pixmap = render(resource, QSize(kNaturalSize, kNaturalSize) * scale);
  pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

}  // namespace platform
