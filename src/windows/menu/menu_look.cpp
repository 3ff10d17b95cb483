/*
 * Sets and reads a widget's background under one palette role, so a colour set here compares equal
 * when read back.
 */
#include "windows/menu/menu_look.h"

#include <QPalette>
#include <QWidget>

namespace menu {

void setBackColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(widget->backgroundRole(), color);
  widget->setPalette(palette);
  // Without this a plain label would not paint the colour.
  widget->setAutoFillBackground(true);
}

QColor backColor(const QWidget* widget) {
  return widget->palette().color(widget->backgroundRole());
}

}  // namespace menu
