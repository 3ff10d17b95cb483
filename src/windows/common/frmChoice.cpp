/*
 * Asks a question with two buttons and reports whether the first was chosen. The static ask beeps,
 * builds the box and blocks in exec; the first button accepts, the second ends the box with
 * Rejected, and ask turns that result into a bool. Escape and reject are both made inert, so
 * neither ends the box. If an answerer is set, showEvent queues a call that hands it the box once
 * the modal loop runs.
 */
#include "windows/common/frmChoice.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "app/catalogue.h"
#include "platform/fonts.h"
#include "platform/icons.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "windows/common/dialog_style.h"

namespace {

constexpr int kWidth = 6000;  // twips, outer
constexpr int kHeight = 3300;
constexpr int kTextLeft = 1050;
constexpr int kTextTop = 300;
constexpr int kTextWidth = 4600;
constexpr int kTextHeight = 1700;
constexpr int kButtonTop = 2200;
constexpr int kButtonWidth = 2000;
constexpr int kButtonHeight = 350;
constexpr int kQuestionIcon = 102;

// One answerer serves all boxes; it is empty until setAnswerer stores one, and setting an empty
// one turns it off again.
frmChoice::Answerer& answerer() {
  static frmChoice::Answerer current;
  return current;
}

}  // namespace

frmChoice::frmChoice(const QString& text, const QString& first, const QString& second,
                     QWidget* centreOn)
    : QDialog(nullptr, dialogstyle::fixedDialogFlags()) {
  setObjectName(QStringLiteral("frmChoice"));
  setWindowTitle(QStringLiteral("  ") + catalogue::strMsgTitle);
  // Without centreOn the box stays at 0, 0. With an owner 9000 twips wide at left 1500, left
  // becomes 1500 + (9000 - 6000) / 2 = 3000.
  int left = 0, top = 0;
  if (centreOn) {
    left = platform::outerLeftTwips(centreOn) + (platform::outerWidthTwips(centreOn) - kWidth) / 2;
    top = platform::outerTopTwips(centreOn) + (platform::outerHeightTwips(centreOn) - kHeight) / 2;
  }
  platform::setOuterGeometryTwips(this, left, top, kWidth, kHeight);
  dialogstyle::paintGrey(this);

  // Selectable, so that either text can be copied before choosing.
  Text1 = new QTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFont(platform::arial8());
  Text1->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  Text1->setReadOnly(true);
  Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Text1->setFrameShape(QFrame::NoFrame);
  Text1->document()->setDocumentMargin(0);
  platform::placeTwips(Text1, kTextLeft, kTextTop, kTextWidth, kTextHeight);

  Command1 = new QPushButton(first, this);
  Command1->setObjectName(QStringLiteral("Command1"));
  // The buttons keep 150 twips to each side of the middle: the first starts at 3000 - 2000 - 150 =
  // 850, the second at 3150.
  platform::placeTwips(Command1, kWidth / 2 - kButtonWidth - 150, kButtonTop, kButtonWidth,
                       kButtonHeight);
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
  Command2 = new QPushButton(second, this);
  Command2->setObjectName(QStringLiteral("Command2"));
  platform::placeTwips(Command2, kWidth / 2 + 150, kButtonTop, kButtonWidth, kButtonHeight);
  // Calls done directly, because reject is overridden to do nothing and would leave the box open.
  connect(Command2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(platform::iconPixmap(kQuestionIcon));
  dialogstyle::placePictureTwips(Picture1, 350, 200);
  Command1->setFocus();
}

bool frmChoice::ask(const QString& text, const QString& first, const QString& second,
                    QWidget* centreOn) {
  platform::beep();
  frmChoice box(text, first, second, centreOn);
  return box.exec() == QDialog::Accepted;
}

void frmChoice::setAnswerer(Answerer replacement) {
  answerer() = std::move(replacement);
}

void frmChoice::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (answerer()) {
    // Tested again when the queued call runs, since the answerer may have been cleared in between.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (answerer()) answerer()(*this);
        },
        Qt::QueuedConnection);
  }
}

void frmChoice::keyPressEvent(QKeyEvent* event) {
  // Escape is no answer: the person says which text stays.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// QDialog also sends a window close request here, so the empty body keeps the box open then too.
void frmChoice::reject() {}
