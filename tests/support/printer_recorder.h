#pragma once

#include <QList>
#include <QString>

#include "platform/printer.h"
#include "support/stand_ins.h"

// A printer that records what it is asked to draw and prints nothing, in the printer's place
// while it lives. A failure can be planned for any operation.
namespace testsupport {

struct PrinterCall {
  // "PaperSize", "ColorMode", "PrintQuality", "text", "line", "picture", "NewPage", "EndDoc",
  // "KillDoc"
  QString operation;
  int x = 0, y = 0;    // a text's or picture's top-left corner, a line's start; a setting's value
  int x2 = 0, y2 = 0;  // a line's end, a picture's width and height
  QString text;
  QString family;  // a text's font: its first family, point size and weight
  double points = 0;
  bool bold = false;
  int page = 1;  // counted from 1 by the calls of NewPage in the job

  QString toString() const;
};

class PrinterRecorder : public StandIn<platform::Printer> {
 public:
  // The COUNT-th call of OPERATION (from now on) fails with CODE.
  void failOn(const QString& operation, int code, int count = 1);

  QList<PrinterCall> calls;
  // The texts drawn, in order.
  QList<PrinterCall> texts() const;
  int pages() const;  // pages of the ended job: 0 when it drew nothing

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
  int record(PrinterCall call);

  int m_page = 1;
  QString m_failOperation;
  int m_failCode = 0;
  int m_failCountdown = 0;
};

}  // namespace testsupport
