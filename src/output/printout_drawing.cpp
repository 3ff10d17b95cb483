#include "output/printout_drawing.h"

#include <QList>
#include <QTextBoundaryFinder>

#include "platform/printer.h"

namespace output {

void setUpPage(platform::Printer& printer) {
  printer.setPaperSize(platform::kPaperA4);
  printer.setColorMode(platform::kColorMonochrome);
  printer.setFontBold(false);
  printer.setPrintQuality(platform::kQualityMedium);
}

QString fitted(const platform::Printer& printer, const QString& text, double width) {
  if (printer.fits(text, width)) return text;
  // Ends of whole characters (an accented letter may be two code points), then the longest
  // start that fits, by bisection.
  QList<qsizetype> ends;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
    ends.append(end);
  qsizetype low = 0, high = ends.size() - 1;  // ends[high] is the whole text: too wide
  qsizetype fits = 0;
  while (low < high) {
    const qsizetype middle = (low + high) / 2;
    if (printer.TextWidth(text.left(ends[middle])) <= width) {
      fits = ends[middle];
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return text.left(fits);
}

void printAt(platform::Printer& printer, int x, int y, const QString& text, int right) {
  printer.setCurrentX(x);
  printer.setCurrentY(y);
  printer.print(fitted(printer, text, qMin(right, printer.ScaleWidth()) - x));
}

void frame(platform::Printer& printer, int x1, int y1, int x2, int y2) {
  printer.Line(x1, y1, x2, y1);
  printer.Line(x2, y1, x2, y2);
  printer.Line(x2, y2, x1, y2);
  printer.Line(x1, y2, x1, y1);
}

}  // namespace output
