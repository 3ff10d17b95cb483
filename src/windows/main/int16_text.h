#pragma once

#include <QString>
#include <QtGlobal>

// A stored or configured window position, converted to a 16-bit signed integer the way the
// settings are kept: a number rounded to the nearest integer (a half to the even neighbour).
// Returns false for a text that is no number or lies outside the 16-bit range.
bool toInt16(const QString& text, qint16& out);
