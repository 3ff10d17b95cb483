#include "platform/system_printer.h"

#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "platform/data_folder.h"
#include "platform/settings.h"
#include "platform/system.h"

namespace platform {
namespace {

constexpr double kTwipsPerInch = 1440;
constexpr int kPdfResolution = 1200;
// A PDF has no hardware margins; it gets those of a common office printer (1/6 inch), so
// the printable area and thus every position match what paper would show.
constexpr double kPdfMarginPoints = 12;
// A line as thin as reads well on paper: half a point.
constexpr double kLineWidthTwips = 10;
const QLatin1String kPdfPrefix("pdf:");

// Before a job has its target, the printable width is taken as that of a PDF.
constexpr int kA4WidthTwips = 11906;

// A PDF has no colour mode of its own: a monochrome job turns its pictures grey itself.
QImage grey(QImage image) {
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int level = qGray(line[x]);
      line[x] = qRgba(level, level, level, qAlpha(line[x]));
    }
  }
  return image;
}

}  // namespace

SystemPrinter::SystemPrinter() = default;

SystemPrinter::~SystemPrinter() {
  deviceKillDoc();
}

int SystemPrinter::openTarget() {
  if (m_device != nullptr) return 0;
  const QString target = installationSettings().printer;
  if (target.startsWith(kPdfPrefix)) {
    const QString path =
        QDir(dataFolders(programFolder()).data).absoluteFilePath(target.mid(kPdfPrefix.size()));
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
      m_file.reset();
      return errPrinterError;
    }
    m_pdf = std::make_unique<QPdfWriter>(m_file.get());
    m_pdf->setResolution(kPdfResolution);
    m_pdf->setCreator(QStringLiteral("wiKu"));
    m_pdf->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints),
        QPageLayout::Point));
    m_device = m_pdf.get();
    return 0;
  }
  const QPrinterInfo info =
      target.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(target);
  if (info.isNull()) return errNoPrinterInformation;
  m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  if (!m_printer->isValid()) {
    m_printer.reset();
    return errNoPrinterInformation;
  }
  m_printer->setDocName(QStringLiteral("wiKu"));
  m_device = m_printer.get();
  return 0;
}

int SystemPrinter::deviceSetting(Setting setting, int value) {
  if (const int error = openTarget()) return error;
  switch (setting) {
    case Setting::PaperSize:
      return m_device->setPageSize(QPageSize(QPageSize::A4)) ? 0 : errPropertyUnsupported;
    case Setting::ColorMode:
      m_monochrome = value == kColorMonochrome;
      if (m_printer) m_printer->setColorMode(m_monochrome ? QPrinter::GrayScale : QPrinter::Color);
      return 0;
    case Setting::PrintQuality:
      return 0;  // the printer's own resolution serves every quality
  }
  return 0;
}

int SystemPrinter::beginDrawing() {
  if (const int error = openTarget()) return error;
  if (!m_painter.isActive()) {
    if (!m_painter.begin(m_device)) return errPrinterError;
    // Twips from the top-left corner of the printable area.
    m_painter.scale(m_device->logicalDpiX() / kTwipsPerInch,
                    m_device->logicalDpiY() / kTwipsPerInch);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(QPen(Qt::black, kLineWidthTwips, Qt::SolidLine, Qt::SquareCap));
    m_font = QFont();  // none yet: the job's first text sets the painter's
  }
  for (; m_pendingBreaks > 0; --m_pendingBreaks)
    if (!m_device->newPage()) return errPrinterError;
  return 0;
}

int SystemPrinter::deviceText(int x, int y, const QFont& font, const QString& text) {
  if (const int error = beginDrawing()) return error;
  if (text.isEmpty()) return 0;
  if (font != m_font) {
    m_font = font;
    m_ascent = QFontMetricsF(font).ascent();
    m_painter.setFont(font);
  }
  m_painter.drawText(QPointF(x, y + m_ascent), text);
  return 0;
}

int SystemPrinter::deviceLine(int x1, int y1, int x2, int y2) {
  if (const int error = beginDrawing()) return error;
  m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  return 0;
}

int SystemPrinter::devicePicture(int x, int y, int width, int height, const QPixmap& picture) {
  if (const int error = beginDrawing()) return error;
  const QImage image = m_monochrome ? grey(picture.toImage()) : picture.toImage();
  m_painter.drawImage(QRectF(x, y, width, height), image, QRectF(image.rect()));
  return 0;
}

int SystemPrinter::deviceNewPage() {
  if (const int error = openTarget()) return error;
  ++m_pendingBreaks;
  return 0;
}

int SystemPrinter::deviceEndDoc() {
  int error = 0;
  if (m_painter.isActive()) {
    if (!m_painter.end()) error = errPrinterError;
    if (m_printer && m_printer->printerState() == QPrinter::Error) error = errPrinterError;
    if (m_file && error == 0 && !m_file->commit()) error = errPrinterError;
  }
  closeTarget();
  return error;
}

void SystemPrinter::deviceKillDoc() {
  if (m_painter.isActive()) {
    if (m_printer) m_printer->abort();
    m_painter.end();
  }
  closeTarget();
}

void SystemPrinter::closeTarget() {
  m_pendingBreaks = 0;
  m_monochrome = false;
  m_device = nullptr;
  m_pdf.reset();
  m_printer.reset();
  m_file.reset();  // without a commit the temporary file goes and PATH stays as it was
}

int SystemPrinter::deviceWidth() const {
  if (m_device == nullptr) return kA4WidthTwips - 2 * qRound(kPdfMarginPoints * 20);
  return qRound(m_device->pageLayout().paintRect(QPageLayout::Point).width() * 20);
}

}  // namespace platform
