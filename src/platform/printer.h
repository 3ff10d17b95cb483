#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPixmap>
#include <QString>

// The printer object the printouts draw on: positions in twips from the top-left corner of
// the printable area, a current position that printing a text moves one line lower, thin
// black lines, pictures at their natural size, pages and the job.
//
// Every operation returns 0 or a failure code. The first failure of a job sticks: from then
// on every operation does nothing and returns that code, until KillDoc abandons the job.
namespace platform {

// The failure codes.
inline constexpr int errPropertyWhilePage = 396;     // a page setting while a page is begun
inline constexpr int errPrinterError = 482;          // the printing system refused the job
inline constexpr int errPropertyUnsupported = 483;   // a setting the printer cannot take
inline constexpr int errNoPrinterInformation = 484;  // no printer (none set up, unknown name)

// Setting values the printer takes.
inline constexpr int kPaperA4 = 9;
inline constexpr int kColorMonochrome = 1;
inline constexpr int kColorColour = 2;
inline constexpr int kQualityDraft = -1;  // -1 draft ... -4 high
inline constexpr int kQualityHigh = -4;
inline constexpr int kQualityMedium = -3;

class Printer {
 public:
  Printer();
  virtual ~Printer() = default;

  int setPaperSize(int code);
  int setColorMode(int mode);
  int setPrintQuality(int quality);
  int setFontBold(bool bold);
  // A font name as the printouts know it ("arial", "impact", "ms sans serif"); the printer
  // draws it with an installed font of the same metrics and look.
  int setFontName(const QString& name);
  int setFontSize(double points);

  int CurrentX() const { return m_x; }
  int CurrentY() const { return m_y; }
  void setCurrentX(int twips) { m_x = twips; }
  void setCurrentY(int twips) { m_y = twips; }

  // Draws TEXT with its top-left corner at the current position; the position then goes to
  // the start of the next line (x 0, y one line height lower).
  int print(const QString& text);
  // A black line; the current position then is (X2, Y2).
  int Line(int x1, int y1, int x2, int y2);
  // PICTURE at its natural size (its pixels at 96 per inch) with its top-left corner at X, Y.
  int PaintPicture(const QPixmap& picture, int x, int y);
  int NewPage();
  // Ends the job and releases it; a job that drew nothing releases nothing.
  int EndDoc();
  // Abandons the job, whatever it has drawn, and clears a failure.
  void KillDoc();

  // In the current font, in twips.
  double TextWidth(const QString& text) const;
  double TextHeight() const;
  // Whether TEXT is at most WIDTH wide in the current font; quick for a text well inside.
  bool fits(const QString& text, double width) const;
  // Width of the printable area, in twips.
  int ScaleWidth() const { return deviceWidth(); }

  // The job's failure code, 0 while none.
  int failure() const { return m_failure; }

 protected:
  enum class Setting { PaperSize, ColorMode, PrintQuality };

  // The device under the object. Positions and sizes are in twips; FONT is sized in twips
  // (its pixel size), so one font serves measuring and drawing. Each returns 0 or a code.
  virtual int deviceSetting(Setting setting, int value) = 0;
  virtual int deviceText(int x, int y, const QFont& font, const QString& text) = 0;
  virtual int deviceLine(int x1, int y1, int x2, int y2) = 0;
  virtual int devicePicture(int x, int y, int width, int height, const QPixmap& picture) = 0;
  virtual int deviceNewPage() = 0;
  virtual int deviceEndDoc() = 0;
  virtual void deviceKillDoc() = 0;
  virtual int deviceWidth() const = 0;

 private:
  // Runs one device operation unless the job failed already; keeps its failure.
  template <typename Operation>
  int run(Operation operation);
  int setting(Setting setting, int value, bool supported);
  void updateFont();

  int m_x = 0;
  int m_y = 0;
  QString m_fontName = QStringLiteral("arial");
  double m_fontSize = 8;
  bool m_fontBold = false;
  QFont m_font;  // the three above as the device draws them
  QFontMetricsF m_metrics{m_font};
  bool m_pageBegun = false;  // something drawn since the job or the page began
  int m_failure = 0;
};

// The printer the printouts use: the installation's printer target (see wiKu.ini), or the
// stand-in a test put in its place (platform/service.h).
Printer& printer();

}  // namespace platform
