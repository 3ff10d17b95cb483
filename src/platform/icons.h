#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon resources, drawn for this project: 101 program emblem, 102 question,
// 103 error, 104 information, 105 notes.
namespace platform {

bool hasIcon(int resource);
QIcon icon(int resource);
// The picture at its natural size (32 x 32 pixels); a null pixmap for an unknown number.
// SCALE > 1 draws it with that many times the detail at the same natural size (for paper).
QPixmap iconPixmap(int resource, int scale = 1);

}  // namespace platform
