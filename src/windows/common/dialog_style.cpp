/*
 * Gives the small dialogs their common window flags, grey palette and picture placement.
 */
#include "windows/common/dialog_style.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

#include "platform/twips.h"

namespace dialogstyle {

Qt::WindowFlags fixedDialogFlags() {
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

void paintGrey(QWidget* widget) {
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
    palette.setColor(role, kGrey);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Set the pixmap before this call: its size is read once here, and a picture set later would not
// resize the label.
void placePictureTwips(QLabel* picture, int left, int top) {
  const QPoint place = platform::twipsToPixels(left, top, 0, 0).topLeft();
  picture->setGeometry(QRect(place, picture->pixmap().size()));
}

}  // namespace dialogstyle
