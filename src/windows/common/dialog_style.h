#pragma once

#include <QColor>
#include <QFont>
#include <Qt>

class QLabel;
class QWidget;

// What the small grey dialogs share: the grey, the Arial 8 font, fixed frames without a close
// box, and controls placed in twips within the window's client area.
namespace dialogstyle {

inline const QColor kGrey(200, 200, 200);

QFont arial8();
// A fixed dialog frame with a caption but no close box, no system menu, no minimise or
// maximise button.
Qt::WindowFlags fixedDialogFlags();
// Grey background for WIDGET and the controls it holds (window, buttons, text areas).
void paintGrey(QWidget* widget);
// Places a control at LEFT/TOP with WIDTH x HEIGHT, all in twips of its window's client area.
void placeTwips(QWidget* control, int left, int top, int width, int height);
// Places a picture box at LEFT/TOP (twips), sized to its picture.
void placePictureTwips(QLabel* picture, int left, int top);

}  // namespace dialogstyle
