/*
 * Keeps what a print job needs above the device: the current position, the font with its metrics,
 * whether a page is begun, and the first failure. Operations go through run, which skips them once
 * a failure is held, and those that draw or end pages change position and page flag only after the
 * device function returns 0. The font setters only rebuild the local font, which the next print
 * hands to the device.
 */
#include "platform/printer.h"

#include "platform/printer_fonts.h"
#include "platform/service.h"
#include "platform/system_printer.h"

namespace platform {
namespace {

constexpr int kTwipsPerPixel = 15;  // a picture's natural size: its pixels at 96 per inch

}  // namespace

Printer::Printer() {
  updateFont();
}

template <typename Operation>
int Printer::run(Operation operation) {
  if (m_failure == 0) m_failure = operation();
  return m_failure;
}

int Printer::setting(Setting which, int value, bool supported) {
  return run([&] {
    // Support is checked first, so an unsupported value gives 483 even while a page is begun.
    // Either refusal sticks like a device failure.
    if (!supported) return errPropertyUnsupported;
    if (m_pageBegun) return errPropertyWhilePage;
    return deviceSetting(which, value);
  });
}

int Printer::setPaperSize(int code) {
  return setting(Setting::PaperSize, code, code == kPaperA4);
}

int Printer::setColorMode(int mode) {
  return setting(Setting::ColorMode, mode, mode == kColorMonochrome || mode == kColorColour);
}

// The scale runs downward: -1 to -4 pass, 0 and -5 give 483.
int Printer::setPrintQuality(int quality) {
  return setting(Setting::PrintQuality, quality,
                 quality <= kQualityDraft && quality >= kQualityHigh);
}

int Printer::setFontBold(bool bold) {
  return run([&] {
    m_fontBold = bold;
    updateFont();
    return 0;
  });
}

int Printer::setFontName(const QString& name) {
  return run([&] {
    m_fontName = name;
    updateFont();
    return 0;
  });
}

int Printer::setFontSize(double points) {
  return run([&] {
    m_fontSize = points;
    updateFont();
    return 0;
  });
}

// Font and metrics are rebuilt together, so TextWidth and TextHeight measure the font that print
// draws with.
void Printer::updateFont() {
  m_font = printerFont(m_fontName, m_fontSize, m_fontBold);
  m_metrics = QFontMetricsF(m_font);
}

int Printer::print(const QString& text) {
  return run([&] {
    const int error = deviceText(m_x, m_y, m_font, text);
    if (error == 0) {
      m_pageBegun = true;
      m_x = 0;
      m_y += qRound(TextHeight());
    }
    return error;
  });
}

int Printer::Line(int x1, int y1, int x2, int y2) {
  return run([&] {
    const int error = deviceLine(x1, y1, x2, y2);
    if (error == 0) {
      m_pageBegun = true;
      m_x = x2;
      m_y = y2;
    }
    return error;
  });
}

int Printer::PaintPicture(const QPixmap& picture, int x, int y) {
  return run([&] {
    if (picture.isNull()) return 0;  // nothing to draw is not a printer failure
    const QSizeF natural = picture.deviceIndependentSize();
    // A picture 96 pixels wide at device pixel ratio 1 becomes 96 * 15 = 1440 twips, one inch; at
    // ratio 2 it becomes 720.
    const int error = devicePicture(x, y, qRound(natural.width() * kTwipsPerPixel),
                                    qRound(natural.height() * kTwipsPerPixel), picture);
    if (error == 0) m_pageBegun = true;
    return error;
  });
}

int Printer::NewPage() {
  return run([&] {
    const int error = deviceNewPage();
    if (error == 0) {
      m_pageBegun = false;
      m_x = 0;
      m_y = 0;
    }
    return error;
  });
}

// After a failure this returns the held code without reaching the device, so only KillDoc then
// releases the job.
int Printer::EndDoc() {
  return run([&] {
    const int error = deviceEndDoc();
    if (error == 0) {
      m_pageBegun = false;
      m_x = 0;
      m_y = 0;
    }
    return error;
  });
}

// Bypasses run, so it still works after a failure. The chosen font stays for the next job.
void Printer::KillDoc() {
  deviceKillDoc();
  m_failure = 0;
  m_pageBegun = false;
  m_x = 0;
  m_y = 0;
}

double Printer::TextWidth(const QString& text) const {
  return m_metrics.horizontalAdvance(text);
}

double Printer::TextHeight() const {
  return m_metrics.lineSpacing();
}

bool Printer::fits(const QString& text, double width) const {
  // No character is wider than the font's widest, so a short text needs no measuring.
  return text.size() * m_metrics.maxWidth() <= width || TextWidth(text) <= width;
}

Printer& printer() {
  static SystemPrinter installation;
  return activeService<Printer>(installation);
}

}  // namespace platform
