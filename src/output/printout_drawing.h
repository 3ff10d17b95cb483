#pragma once

#include <QString>

namespace platform {
class Printer;
}

// Drawing steps both printouts share.
namespace output {

// A4, monochrome, not bold, medium quality: how each printout begins.
void setUpPage(platform::Printer& printer);

// Prints TEXT at (X, Y), cut so that it ends before RIGHT and within the printable area: a
// long value stays inside its frame or column instead of running over the next one.
void printAt(platform::Printer& printer, int x, int y, const QString& text, int right);

// The longest start of TEXT, whole characters only, that is at most WIDTH twips wide in the
// printer's current font.
QString fitted(const platform::Printer& printer, const QString& text, double width);

// A frame drawn as four lines: top, right, bottom, left; it leaves the current position at
// its top-left corner.
void frame(platform::Printer& printer, int x1, int y1, int x2, int y2);

}  // namespace output
