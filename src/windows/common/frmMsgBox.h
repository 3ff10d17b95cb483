#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

// The program's own message box: a grey fixed dialog with an icon, the text and one OK button,
// laid out from the shared parameters its caller sets before showing it.
namespace modMsgBox {

extern QString strMsgKind;  // "101" to "104": the icon resource shown
extern QString strMsgText;  // lines separated by CR LF
extern qint16 intMsgTextWidth, intMsgTextHeight, intMsgWidth, intMsgHeight, intMsgTop, intMsgLeft,
    intMsgButtonTop, intMsgButtonLeft;

inline constexpr int kOneLineHeight = 222;
inline constexpr int kOneLineExtraWidth = 1500;
inline constexpr int kVersionExtraWidth = 1700;

// The calling protocol: sets every parameter, centring the box on a main window of outer size
// MAIN_WIDTH x MAIN_HEIGHT at intMainLeft/intMainTop (half-to-even rounding), then shows the
// box modally and returns when OK has closed it. Error kinds ("103") beep first.
void showMessage(const QString& kind, const QString& text, int textWidth, int textHeight,
                 int extraWidth, int mainWidth, int mainHeight);

// Steps of the calling protocol without the showing: sets every shared parameter as above.
void setMessageParameters(const QString& kind, const QString& text, int textWidth, int textHeight,
                          int extraWidth, int mainWidth, int mainHeight);

}  // namespace modMsgBox

class frmMsgBox : public QDialog {
  Q_OBJECT

 public:
  // Reads the shared parameters once (the Load of the window).
  explicit frmMsgBox(QWidget* parent = nullptr);

  // Tests say beforehand what the boxes do: while an answerer is set, each box is handed to
  // it once shown, from inside the box's own modal loop. An empty answerer leaves the boxes
  // to the user again.
  using Answerer = std::function<void(frmMsgBox&)>;
  static void setAnswerer(Answerer answerer);

  QTextEdit* Text1;
  QPushButton* Command1;
  QLabel* Picture1;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
};
