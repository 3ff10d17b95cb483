#pragma once

#include <QColor>

class QWidget;

// The menu window's highlight colour and its fixed measures, in twips.
namespace menu {

inline const QColor kWhite(255, 255, 255);  // the entry under the pointer
inline constexpr int kWindowWidth = 3700;
inline constexpr int kWindowHeight = 4300;
// The column of the entries, as the pointer rules see it.
inline constexpr int kEntriesLeft = 800;
inline constexpr int kEntriesRight = 3300;
inline constexpr int kEntriesTop = 300;
inline constexpr int kEntriesBottom = 2750;  // top of the last entry

// The background colour of a widget, painted by the widget itself.
void setBackColor(QWidget* widget, const QColor& color);
QColor backColor(const QWidget* widget);

}  // namespace menu
