// Load of the menu window: every position, size, font, colour and caption, in twips.
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWindow>

#include "app/modMain.h"
#include "platform/fonts.h"
#include "platform/icons.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "windows/common/dialog_style.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"
#include "windows/menu/menu_entries.h"
#include "windows/menu/menu_look.h"

namespace {

constexpr int kEntryWidth = 2500;
constexpr int kEntryHeight = 250;
constexpr int kEntryStep = 350;
constexpr int kPictureLeft = 200;
constexpr int kPictureTop = 200;
constexpr int kButtonWidth = 1000;
constexpr int kButtonHeight = 350;

}  // namespace

void frmWmenu::subLayout() {
  setWindowTitle(QStringLiteral("  Menu"));
  menu::setBackColor(this, dialogstyle::kGrey);

  // Centred across the main window, 250 lower than centred; the main window's place is the
  // one it stored or was given, its size the one it has.
  const double left =
      (platform::outerWidthTwips(&m_main) - menu::kWindowWidth) / 2.0 + modMain::intMainLeft;
  const double top =
      (platform::outerHeightTwips(&m_main) - menu::kWindowHeight) / 2.0 + modMain::intMainTop + 250;
  platform::setOuterGeometryTwips(this, qRound(left), qRound(top), menu::kWindowWidth,
                                  menu::kWindowHeight);

  const QFont font = platform::arial8();
  for (int index = 0; index < kEntryCount; ++index) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label%1").arg(index + 1));
    label->setText(QLatin1Char(' ') + *menu::entries()[index].caption);
    platform::placeTwips(label, menu::kEntriesLeft, menu::kEntriesTop + kEntryStep * index,
                         kEntryWidth, kEntryHeight);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    menu::setBackColor(label, dialogstyle::kGrey);
    m_entries[index] = label;
  }

  m_command1 = new QPushButton(QStringLiteral("OK"), this);
  m_command1->setObjectName(QStringLiteral("Command1"));
  m_command1->setAutoDefault(false);
  m_command1->setDefault(false);
  platform::placeTwips(m_command1, menu::kWindowWidth / 2 - kButtonWidth / 2,
                       menu::kWindowHeight - 1100, kButtonWidth, kButtonHeight);
  QPalette buttonPalette = m_command1->palette();
  buttonPalette.setColor(QPalette::Button, dialogstyle::kGrey);
  m_command1->setPalette(buttonPalette);

  m_picture1 = new QLabel(this);
  m_picture1->setObjectName(QStringLiteral("Picture1"));
  m_picture1->hide();

  m_picture2 = new QLabel(this);
  m_picture2->setObjectName(QStringLiteral("Picture2"));
  const QPixmap question = platform::iconPixmap(102);
  m_picture2->setPixmap(question);
  m_picture2->setGeometry(platform::twipsToPixelsX(kPictureLeft),
                          platform::twipsToPixelsY(kPictureTop), question.width(),
                          question.height());
  m_picture2->setFocusPolicy(Qt::ClickFocus);  // takes a click's focus, never a tab stop
  menu::setBackColor(m_picture2, dialogstyle::kGrey);

  m_command1->setFocus();

  // Kept above the main window and out of the task bar, without the main window owning it
  // (a command may unload the main window while the menu is still on the stack).
  winId();
  if (m_main.windowHandle() != nullptr) windowHandle()->setTransientParent(m_main.windowHandle());
}

void frmWmenu::subWatchControls() {
  setMouseTracking(true);
  for (QLabel* label : m_entries) {
    label->setMouseTracking(true);
    label->installEventFilter(this);
  }
  for (QWidget* control : {static_cast<QWidget*>(m_picture1), static_cast<QWidget*>(m_picture2),
                           static_cast<QWidget*>(m_command1)}) {
    control->setMouseTracking(true);
    control->installEventFilter(this);
  }
}
