#include "windows/common/frmLanguage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "app/modMain.h"
#include "app/program_database.h"
#include "platform/fonts.h"
#include "platform/icons.h"
#include "platform/system_message.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "store/errors.h"
#include "windows/common/dialog_style.h"

namespace {

constexpr int kWidth = 3200;
constexpr int kHeight = 2600;

// Outer left and top (twips) that centre a window of WIDTH x HEIGHT on the primary screen.
QPoint screenCentreTwips(int width, int height) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect area = screen->geometry();
  return {
      platform::pixelsToTwipsX(area.x()) + (platform::pixelsToTwipsX(area.width()) - width) / 2,
      platform::pixelsToTwipsY(area.y()) + (platform::pixelsToTwipsY(area.height()) - height) / 2};
}

QRadioButton* makeOption(QWidget* parent, const char* name, const QString& caption, int top) {
  auto* option = new QRadioButton(caption, parent);
  option->setObjectName(QLatin1String(name));
  platform::placeTwips(option, 1050, top, 1200, 300);
  option->setFont(platform::arial8());
  return option;
}

// Stores CODE as the interface language in abcSystem. Returns 0 or the error of the first
// step that failed; the database is closed again in any case.
int storeLanguage(const QString& code) {
  int error = modMain::openProgramDatabase();
  store::PersonalSettings language;
  language.language = code;
  if (!error) error = store::books().writeSettings(language);
  store::books().close();
  return error;
}

}  // namespace

frmLanguage::frmLanguage(std::function<bool()> restart, QWidget* parent)
    : QDialog(parent, dialogstyle::fixedDialogFlags()), m_restart(std::move(restart)) {
  setObjectName(QStringLiteral("frmLanguage"));
  // Its own texts are English and fixed: the catalogue is still empty when it shows.
  setWindowTitle(QStringLiteral("  wiKu"));
  const QPoint place = screenCentreTwips(kWidth, kHeight);
  platform::setOuterGeometryTwips(this, place.x(), place.y(), kWidth, kHeight);
  dialogstyle::paintGrey(this);

  Label1 = new QLabel(QStringLiteral("Choose your language ?"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  platform::placeTwips(Label1, 850, 200, 1800, 250);
  Label1->setFont(platform::arial8());
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette black = Label1->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  Label1->setPalette(black);

  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(platform::iconPixmap(102));
  dialogstyle::placePictureTwips(Picture1, 200, 100);

  Option1 = makeOption(this, "Option1", QStringLiteral("Portuguese"), 550);
  Option1->setChecked(true);
  Option2 = makeOption(this, "Option2", QStringLiteral("English"), 850);
  Option3 = makeOption(this, "Option3", QStringLiteral("Spanish"), 1150);

  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  platform::placeTwips(Command1, 1100, 1600, 1000, 350);
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &frmLanguage::Command1_Click);

  // No tab stops: a click may still focus an option, which hands the focus straight to OK.
  Picture1->setFocusPolicy(Qt::NoFocus);
  for (QWidget* control : {static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2),
                           static_cast<QWidget*>(Option3), static_cast<QWidget*>(Command1)}) {
    control->setFocusPolicy(Qt::ClickFocus);
    control->installEventFilter(this);
  }
  Command1->setFocus();
}

bool frmLanguage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched != Command1) {
    static_cast<QRadioButton*>(watched)->setChecked(true);
    Command1->setFocus();
  } else if (event->type() == QEvent::FocusOut && watched == Command1) {
    // Given back once the focus change has settled; a window that has gone takes none.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && focusWidget() != Command1) Command1->setFocus();
    });
  }
  return QDialog::eventFilter(watched, event);
}

void frmLanguage::keyPressEvent(QKeyEvent* event) {
  // The chooser ends only through OK: Escape does nothing.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void frmLanguage::reject() {}

void frmLanguage::Command1_Click() {
  QString code;
  if (Option1->isChecked()) code = QStringLiteral("pt");
  if (Option2->isChecked()) code = QStringLiteral("uk");
  if (Option3->isChecked()) code = QStringLiteral("es");

  if (const int error = storeLanguage(code)) {
    // Asking again would only fail again: say why and let the program end.
    platform::systemMessage(
        QStringLiteral("wiKu"),
        QStringLiteral("The language could not be stored in %1:\r\n%2.\r\n")
            .arg(modMain::databaseFile(), QString::fromUtf8(store::describe(error))),
        platform::MessageIcon::Critical);
    m_goesOn = false;
    accept();
    return;
  }
  // Unloaded first; the restarted sequence then runs inside this handler, before the modal
  // showing of the first run ends.
  accept();
  m_goesOn = m_restart();
}
