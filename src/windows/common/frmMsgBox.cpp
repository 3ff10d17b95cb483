/*
 * Shows a message with a single OK button, placed over the main window and sized from the text
 * measures the caller gives. showMessage stores the computed figures in the modMsgBox variables,
 * builds the box and blocks in exec until it ends. The constructor is given neither text nor size
 * and reads those shared variables, so they have to be set before a box is made. If an answerer is
 * set, showEvent queues a call that hands it the box inside the modal loop.
 */
#include "windows/common/frmMsgBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "platform/fonts.h"
#include "platform/icons.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "windows/common/dialog_style.h"

namespace modMsgBox {

QString strMsgKind;
QString strMsgText;
// Twips, written by setMessageParameters and read by the frmMsgBox constructor; each call
// overwrites the figures of the one before.
qint16 intMsgTextWidth = 0, intMsgTextHeight = 0, intMsgWidth = 0, intMsgHeight = 0, intMsgTop = 0,
       intMsgLeft = 0, intMsgButtonTop = 0, intMsgButtonLeft = 0;

namespace {
// Half to the even neighbour, as the default floating-point rounding mode does.
qint16 roundHalfEven(double value) {
  return static_cast<qint16>(std::nearbyint(value));
}
}  // namespace

// The figures are kept in 16 bits, so sizes and positions have to stay within -32768 to 32767. The
// box size is worked out first, because the position and the button place are derived from it.
void setMessageParameters(const QString& kind, const QString& text, int textWidth, int textHeight,
                          int extraWidth, int mainWidth, int mainHeight) {
  strMsgKind = kind;
  strMsgText = text;
  intMsgTextWidth = static_cast<qint16>(textWidth);
  intMsgTextHeight = static_cast<qint16>(textHeight);
  intMsgWidth = static_cast<qint16>(textWidth + extraWidth);
  intMsgHeight = static_cast<qint16>(textHeight + 1600);
  // With textHeight 900 the box is 2500 high; in a main window 6001 high at top 0 that gives
  // 1750.5, which rounds to the even 1750.
  intMsgTop = roundHalfEven((mainHeight - intMsgHeight) / 2.0 + modMain::intMainTop);
  intMsgLeft = roundHalfEven((mainWidth - intMsgWidth) / 2.0 + modMain::intMainLeft);
  // Measured up from the bottom edge, so the button moves down with a taller text: a height of
  // 2500 puts it at 1400.
  intMsgButtonTop = static_cast<qint16>(intMsgHeight - 1100);
  intMsgButtonLeft = roundHalfEven(intMsgWidth / 2.0 - 300);
}

void showMessage(const QString& kind, const QString& text, int textWidth, int textHeight,
                 int extraWidth, int mainWidth, int mainHeight) {
  if (kind == QLatin1String("103")) platform::beep();
  // Must come before the box is constructed, which copies these figures into its geometry.
  setMessageParameters(kind, text, textWidth, textHeight, extraWidth, mainWidth, mainHeight);
  frmMsgBox box;  // no owner window
  box.exec();
}

}  // namespace modMsgBox

namespace {

// The kinds that have an icon resource; any other kind shows none.
int iconOfKind(const QString& kind) {
  // The kind is compared as whole text, so "102" gives 102, while an empty kind or "0102" gives 0.
  for (int resource : {101, 102, 103, 104})
    if (kind == QString::number(resource)) return resource;
  return 0;
}

// Call this after setPlainText: the alignment belongs to the blocks that exist now, one for each
// line. Merging changes the alignment alone and leaves other block properties as they are.
void centreEveryLine(QTextEdit* edit) {
  QTextCursor cursor(edit->document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.mergeBlockFormat(centred);
}

}  // namespace

frmMsgBox::frmMsgBox(QWidget* parent) : QDialog(parent, dialogstyle::fixedDialogFlags()) {
  using namespace modMsgBox;
  setObjectName(QStringLiteral("frmMsgBox"));

  setWindowTitle(QStringLiteral("  ") + catalogue::strMsgTitle);
  platform::setOuterGeometryTwips(this, intMsgLeft, intMsgTop, intMsgWidth, intMsgHeight);
  dialogstyle::paintGrey(this);

  Text1 = new QTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFont(platform::arial8());
  Text1->setPlainText(QString(strMsgText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  centreEveryLine(Text1);
  platform::placeTwips(Text1, 1050, 300, intMsgTextWidth, intMsgTextHeight);
  Text1->setReadOnly(true);
  Text1->setTextInteractionFlags(Qt::NoTextInteraction);
  Text1->setFrameShape(QFrame::NoFrame);
  Text1->document()->setDocumentMargin(0);
  Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The text never takes the focus, so the keyboard always rests on OK.
  Text1->setFocusPolicy(Qt::NoFocus);
  Text1->setContextMenuPolicy(Qt::NoContextMenu);
  Text1->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
  Text1->viewport()->setCursor(Qt::ArrowCursor);
  // Mouse presses reach the viewport and not the text edit itself, so the filter has to sit there.
  Text1->viewport()->installEventFilter(this);

  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  platform::placeTwips(Command1, intMsgButtonLeft, intMsgButtonTop, 1000, 350);
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  if (int resource = iconOfKind(strMsgKind)) Picture1->setPixmap(platform::iconPixmap(resource));
  Picture1->setFocusPolicy(Qt::NoFocus);
  // For a kind without an icon the pixmap is null, and the label shrinks to an empty size.
  dialogstyle::placePictureTwips(Picture1, 350, 200);
  Command1->setFocus();
}

namespace {
frmMsgBox::Answerer& answerer() {
  static frmMsgBox::Answerer current;
  return current;
}
}  // namespace

void frmMsgBox::setAnswerer(Answerer replacement) {
  answerer() = std::move(replacement);
}

void frmMsgBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Queued, so the answer comes once the modal loop runs; dropped if the box is gone.
  if (answerer()) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          // The answerer is looked up again at this point, as it may have been replaced or cleared
          // since the call was queued.
          if (answerer()) answerer()(*this);
        },
        Qt::QueuedConnection);
  }
}

// Returning true swallows the right press; other events go on to QDialog.
bool frmMsgBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    // The painting of the text stays frozen until the box closes, as the system left it.
    Text1->setUpdatesEnabled(false);
    Text1->setEnabled(false);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmMsgBox::keyPressEvent(QKeyEvent* event) {
  // The box ends only through OK: Escape does nothing.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// A window close request also ends up here through QDialog, so it leaves the box open just as
// Escape does.
void frmMsgBox::reject() {}
