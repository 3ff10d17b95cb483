#pragma once

#include <QColor>
#include <Qt>

class QLabel;
class QWidget;

// What the small grey dialogs share: the grey, fixed frames without a close box, and a
// picture box placed in twips, sized to its picture.
namespace dialogstyle {

inline const QColor kGrey(200, 200, 200);

// A fixed dialog frame with a caption but no close box, no system menu, no minimise or
// maximise button.
Qt::WindowFlags fixedDialogFlags();
// Grey background for WIDGET and the controls it holds (window, buttons, text areas).
void paintGrey(QWidget* widget);
// Places a picture box at LEFT/TOP (twips), sized to its picture.
void placePictureTwips(QLabel* picture, int left, int top);

}  // namespace dialogstyle
