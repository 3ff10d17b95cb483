#pragma once

#include <QPainter>
#include <QString>
#include <memory>

#include "platform/printer.h"

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class QSaveFile;

namespace platform {

// The installation's printer, chosen afresh for each job by [Output] Printer of wiKu.ini:
// empty for the system's (CUPS) default printer, a printer's name, or "pdf:PATH" for a PDF
// file (a relative PATH counts from the program's folder). A PDF is written to a temporary
// file beside PATH and takes PATH's name only when the whole job has been written.
// The job begins with its first drawing, and a page break followed by nothing but the end of
// the job makes no page, so an empty job prints nothing at all.
class SystemPrinter : public Printer {
 public:
  SystemPrinter();
  ~SystemPrinter() override;

 protected:
  int deviceSetting(Setting setting, int value) override;
  int deviceText(int x, int y, const QFont& font, const QString& text) override;
  int deviceLine(int x1, int y1, int x2, int y2) override;
  int devicePicture(int x, int y, int width, int height, const QPixmap& picture) override;
  int deviceNewPage() override;
  int deviceEndDoc() override;
  void deviceKillDoc() override;
  int deviceWidth() const override;

 private:
  // Finds the job's target; 0, or 484 for no such printer, 482 for a file that cannot be made.
  int openTarget();
  // Begins the job or the page a pending break asked for.
  int beginDrawing();
  void closeTarget();

  std::unique_ptr<QPrinter> m_printer;
  std::unique_ptr<QSaveFile> m_file;
  std::unique_ptr<QPdfWriter> m_pdf;
  QPagedPaintDevice* m_device = nullptr;
  QPainter m_painter;
  QFont m_font;  // the painter's, and its ascent
  qreal m_ascent = 0;
  int m_pendingBreaks = 0;
  bool m_monochrome = false;
};

}  // namespace platform
