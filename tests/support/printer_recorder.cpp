/*
 * Turns the program's drawing calls into a list of PrinterCall records. The device overrides,
 * apart from deviceKillDoc(), hand their call to record(), which either returns the planned
 * failure and stores nothing, or stamps the current page and appends the call. m_page goes back to
 * 1 when a job ends or is killed, but the list keeps growing across jobs.
 */
#include "support/printer_recorder.h"

namespace testsupport {

namespace {
// A4 less the margins of a common office printer (1/6 inch each side).
constexpr int kPrintableWidth = 11906 - 2 * 240;

// A call that draws no text: its operation and its corners or sizes.
PrinterCall shapeCall(const QString& operation, int x = 0, int y = 0, int x2 = 0, int y2 = 0) {
  PrinterCall call;
  call.operation = operation;
  call.x = x;
  call.y = y;
  call.x2 = x2;
  call.y2 = y2;
  return call;
}
}  // namespace

// A text gives, for example, text 100,200 Arial 10 bold "Hi"; operations without values of their
// own give just their name.
QString PrinterCall::toString() const {
  if (operation == QLatin1String("text"))
    return QStringLiteral("text %1,%2 %3 %4%5 \"%6\"")
        .arg(x)
        .arg(y)
        .arg(family)
        .arg(points)
        .arg(bold ? " bold" : "")
        .arg(text);
  if (operation == QLatin1String("line"))
    return QStringLiteral("line %1,%2 %3,%4").arg(x).arg(y).arg(x2).arg(y2);
  if (operation == QLatin1String("picture"))
    return QStringLiteral("picture %1,%2 %3x%4").arg(x).arg(y).arg(x2).arg(y2);
  if (operation == QLatin1String("PaperSize") || operation == QLatin1String("ColorMode") ||
      operation == QLatin1String("PrintQuality"))
    return QStringLiteral("%1 %2").arg(operation).arg(x);
  return operation;
}

// A new plan replaces the one before, and a count of 0 plans no failure.
void PrinterRecorder::failOn(const QString& operation, int code, int count) {
  m_failOperation = operation;
  m_failCode = code;
  m_failCountdown = count;
}

int PrinterRecorder::record(PrinterCall call) {
  // Only calls of the planned operation count down. With a count of 2 the first call takes it to 1
  // and is recorded, the second takes it to 0 and fails, and later ones are recorded again because
  // the countdown stays at 0.
  if (call.operation == m_failOperation && m_failCountdown > 0 && --m_failCountdown == 0)
    return m_failCode;
  call.page = m_page;
  calls.append(call);
  return 0;
}

QList<PrinterCall> PrinterRecorder::texts() const {
  QList<PrinterCall> result;
  for (const PrinterCall& call : calls)
    if (call.operation == QLatin1String("text")) result.append(call);
  return result;
}

int PrinterRecorder::pages() const {
  // As the real printer counts them: the job begins with its first drawing, and a page break
  // makes a page only when something is drawn after it.
  int pages = 0;
  int pendingBreaks = 0;
  for (const PrinterCall& call : calls) {
    const QString& op = call.operation;
    if (op == QLatin1String("NewPage")) {
      ++pendingBreaks;
    } else if (op == QLatin1String("text") || op == QLatin1String("line") ||
               op == QLatin1String("picture")) {
      // Text, NewPage, text gives 1 and then 1 + 1 = 2. A NewPage after the last drawing stays
      // pending and adds nothing.
      pages = qMax(pages, 1) + pendingBreaks;
      pendingBreaks = 0;
    } else if (op == QLatin1String("KillDoc")) {
      pages = 0;
      pendingBreaks = 0;
    }
  }
  return pages;
}

int PrinterRecorder::deviceSetting(Setting setting, int value) {
  // Indexed by the value of Setting, so the names must stay in the order of its enumerators.
  static const char* const names[] = {"PaperSize", "ColorMode", "PrintQuality"};
  PrinterCall call;
  call.operation = QLatin1String(names[int(setting)]);
  call.x = value;
  return record(call);
}

int PrinterRecorder::deviceText(int x, int y, const QFont& font, const QString& text) {
  PrinterCall call;
  call.operation = QStringLiteral("text");
  call.x = x;
  call.y = y;
  call.text = text;
  call.family = font.families().value(0);
  // The font's pixel size is in twentieths of a point: 200 gives 10 points.
  call.points = font.pixelSize() / 20.0;
  call.bold = font.weight() >= QFont::Bold;
  return record(call);
}

int PrinterRecorder::deviceLine(int x1, int y1, int x2, int y2) {
  return record(shapeCall(QStringLiteral("line"), x1, y1, x2, y2));
}

int PrinterRecorder::devicePicture(int x, int y, int width, int height, const QPixmap&) {
  return record(shapeCall(QStringLiteral("picture"), x, y, width, height));
}

int PrinterRecorder::deviceNewPage() {
  const int error = record(shapeCall(QStringLiteral("NewPage")));
  // The page moves on only after the break is recorded, so a NewPage call carries the number of
  // the page it ends, and a failed one leaves the page as it was.
  if (error == 0) ++m_page;
  return error;
}

int PrinterRecorder::deviceEndDoc() {
  const int error = record(shapeCall(QStringLiteral("EndDoc")));
  if (error == 0) m_page = 1;
  return error;
}

void PrinterRecorder::deviceKillDoc() {
  // Appended directly, past record(): no failure can be planned for it, and its page is the
  // default 1.
  calls.append(shapeCall(QStringLiteral("KillDoc")));
  m_page = 1;
}

int PrinterRecorder::deviceWidth() const {
  // 11906 - 480 = 11426, in units of 1440 to the inch, by which 240 is the 1/6 inch margin.
  return kPrintableWidth;
}

}  // namespace testsupport
