// Load: opens the database for the window's life, reads its place and the active book, lays
// out every control in twips and shows the first reference.
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "app/program_database.h"
#include "platform/fonts.h"
#include "platform/icons.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "windows/common/dialog_style.h"
#include "windows/main/field_text.h"
#include "windows/main/frmWiku.h"
#include "windows/main/int16_text.h"

namespace {

constexpr int kWindowWidth = 5655;  // outer size, twips
constexpr int kWindowHeight = 6300;
constexpr int kFieldHeight = 200;
// Both list timers get this interval, so a drop-down opening or closing is noticed at most about
// 25 ms late while its timer runs.
constexpr int kTimerInterval = 25;             // milliseconds
constexpr int kReferencesDroppedHeight = 340;  // pixels, edit part and drop-down together
constexpr int kContactsDroppedHeight = 150;

// Rounds to the nearest twip, since the scale may be fractional. At 15 twips per pixel, a metric
// of 8 pixels gives 120.
qint32 twipsOfPixels(double twipsPerPixel, platform::SystemMetric metric) {
  return static_cast<qint32>(std::lround(twipsPerPixel * platform::systemMetric(metric)));
}

}  // namespace

// The order matters: the settings are read from the open database, the layout needs the place and
// book they hold, and the handlers need the controls to exist. The flag is false when the caller
// handed over books that are already open.
void frmWiku::Load(bool openProgramDatabase) {
  if (openProgramDatabase) modMain::openProgramDatabase();
  readStoredPlace();

  // Widths use the horizontal scale and heights the vertical one, as the two may differ.
  modMain::lngFrameWidth =
      twipsOfPixels(platform::twipsPerPixelX(), platform::SystemMetric::FrameWidth);
  modMain::lngFrameHeight =
      twipsOfPixels(platform::twipsPerPixelY(), platform::SystemMetric::FrameHeight);
  modMain::lngCaptionHeight =
      twipsOfPixels(platform::twipsPerPixelY(), platform::SystemMetric::CaptionHeight);

  createControls();
  layOutWindow();
  layOutLabels();
  layOutFields();
  layOutLists();
  connectHandlers();
  // Done before the first record is shown, because subComboProtection asks hasColumn for each
  // field it would unlock.
  findFieldsWithoutColumn();
  watchOthersChanges();

  // Qt's default order is that of creation, which would put Combo2 straight after Combo1. This
  // chain also steers Enter, Down and Up in the fields, because subTextKeys sends Tab and
  // back-tab: Enter in Text3 reaches Text4 only through it.
  setTabOrder(Combo1, Text1);
  QWidget* previous = Text1;
  for (QWidget* next :
       {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text4),
        static_cast<QWidget*>(Text5), static_cast<QWidget*>(Text6), static_cast<QWidget*>(Text7),
        static_cast<QWidget*>(Text8), static_cast<QWidget*>(Text9), static_cast<QWidget*>(Combo2),
        static_cast<QWidget*>(Text10), static_cast<QWidget*>(Text11), static_cast<QWidget*>(Text12),
        static_cast<QWidget*>(Text13), static_cast<QWidget*>(Text14)}) {
    // Each call places one widget directly after another, so the pairs must overlap and run from
    // first to last.
    setTabOrder(previous, next);
    previous = next;
  }
  // Comes after connectHandlers, so that the focus-in event passes through eventFilter and reaches
  // listGotFocus.
  Combo1->setFocus();

  // Combo1 starts with the focus, so the flag starts as for a key pressed in a list; subTextKeys
  // clears it at the first key in a field.
  blnListKeys = true;
  subFillReferences();
  Combo1->setListIndex(0);
  // Called directly after the index is set, the same pair of steps as in selectEntry, so the first
  // record is shown without a pick by the user.
  Combo1_Click();
}

// The place and the book stored when the window last closed; a value that cannot be read
// or does not fit keeps the one held before.
void frmWiku::readStoredPlace() {
  store::PersonalSettings stored;
  m_books.readSettings(stored);
  // toInt16 writes its target only on success: "120.5" gives 120, while "40000" is out of range
  // and leaves the earlier position.
  if (stored.left) toInt16(*stored.left, modMain::intMainLeft);
  if (stored.top) toInt16(*stored.top, modMain::intMainTop);
  modMain::strSource = stored.activeBook.value_or(modMain::strSource);
}

void frmWiku::createControls() {
  Combo1 = new platform::ComboBox(this);
  Combo2 = new platform::ComboBox(this);
  // Holds the addresses of the member pointers, so the loop fills the members themselves. The
  // sequence must stay numeric, as the object names are counted along with it. The window is the
  // parent and deletes the controls.
  QLineEdit** fields[] = {&Text1, &Text2, &Text3,  &Text4,  &Text5,  &Text6,  &Text7,
                          &Text8, &Text9, &Text10, &Text11, &Text12, &Text13, &Text14};
  int number = 1;
  for (QLineEdit** field : fields) {
    *field = new QLineEdit(this);
    (*field)->setObjectName(QStringLiteral("Text%1").arg(number++));
  }
  QLabel** labels[] = {&Label1,  &Label2,  &Label3,  &Label4,  &Label5,  &Label6,
                       &Label7,  &Label8,  &Label9,  &Label10, &Label11, &Label12,
                       &Label13, &Label14, &Label15, &Label16, &Label17};
  number = 1;
  for (QLabel** label : labels) {
    *label = new QLabel(this);
    (*label)->setObjectName(QStringLiteral("Label%1").arg(number++));
  }
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo2->setObjectName(QStringLiteral("Combo2"));
  Timer1 = new QTimer(this);
  Timer2 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer2->setObjectName(QStringLiteral("Timer2"));
  // Neither timer runs yet; each is handed to listGotFocus when its list receives the focus.
  for (QTimer* timer : {Timer1, Timer2}) {
    timer->setInterval(kTimerInterval);
    timer->stop();
  }
}

void frmWiku::layOutWindow() {
  setObjectName(QStringLiteral("frmWiku"));
  // A fixed window with a close box and no minimise or maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // strSource was set by readStoredPlace; a value other than these two leaves the title untouched.
  if (modMain::strSource == QLatin1String("clientes")) setWindowTitle(catalogue::strCustomers);
  if (modMain::strSource == QLatin1String("fornecedores")) setWindowTitle(catalogue::strSuppliers);
  if (platform::hasIcon(101)) setWindowIcon(platform::icon(101));
  // Follows the window flags, which determine the frame that the outer size includes.
  platform::setOuterGeometryTwips(this, modMain::intMainLeft, modMain::intMainTop, kWindowWidth,
                                  kWindowHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(240, 120, 0));
  setPalette(palette);
  setAutoFillBackground(true);
  // The date label turns into "Menu" under the pointer and back over the background.
  setMouseTracking(true);
}

void frmWiku::layOutLabels() {
  struct LabelPlace {
    QLabel* label;
    // A reference, not a copy: the text must live until the loop below has used it, which is why
    // the date is held in a local.
    const QString& caption;
    int left, top, width;
    Qt::Alignment alignment;
  };
  const QString date = platform::todayText();
  // Label and field numbers do not match. Text1 to Text9 stand beside the label numbered two
  // higher (Text1 at top 780, Label3 at 820), Text10 to Text14 beside the one three higher; Label2
  // and Label12 belong to the lists.
  const LabelPlace places[] = {
      {Label1, date, 4150, 5450, 1150, Qt::AlignHCenter},
      {Label2, catalogue::strCapDesignation, 300, 100, 1150, Qt::AlignLeft},
      {Label3, catalogue::strCapStreet, 300, 820, 1150, Qt::AlignLeft},
      {Label4, catalogue::strCapLocality, 300, 1170, 1150, Qt::AlignLeft},
      {Label5, catalogue::strCapPostCode, 300, 1520, 1150, Qt::AlignLeft},
      {Label6, catalogue::strCapPostOffice, 300, 1870, 1150, Qt::AlignLeft},
      {Label7, catalogue::strCapPoBox, 3650, 1870, 800, Qt::AlignLeft},
      {Label8, catalogue::strCapCountry, 300, 2220, 1150, Qt::AlignLeft},
      {Label9, catalogue::strCapWebsite, 300, 2570, 1150, Qt::AlignLeft},
      {Label10, catalogue::strCapTaxNumber, 300, 2920, 1150, Qt::AlignLeft},
      {Label11, catalogue::strCapDistance, 2900, 2920, 800, Qt::AlignRight},
      {Label12, catalogue::strCapContacts, 300, 3270, 1150, Qt::AlignLeft},
      {Label13, catalogue::strCapPhone, 300, 3640, 1150, Qt::AlignLeft},
      {Label14, catalogue::strCapFax, 300, 3990, 1150, Qt::AlignLeft},
      {Label15, catalogue::strCapMobile, 300, 4340, 1150, Qt::AlignLeft},
      {Label16, catalogue::strCapEmail, 300, 4690, 1150, Qt::AlignLeft},
      {Label17, catalogue::strCapNotes, 300, 5040, 1150, Qt::AlignLeft},
  };
  for (const LabelPlace& p : places) {
    p.label->setText(p.caption);
    platform::placeTwips(p.label, p.left, p.top, p.width, 250);
    p.label->setFrameShape(QFrame::NoFrame);
    p.label->setAutoFillBackground(false);  // transparent: the window's colour shows
    p.label->setFont(platform::arial8(true));
    // setAlignment replaces both directions at once, so the vertical part has to be named too.
    p.label->setAlignment(p.alignment | Qt::AlignTop);
    QPalette palette = p.label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    p.label->setPalette(palette);
  }
  // Tracking is set per widget: without it the label would report moves only while a button is
  // held, and Label1_MouseMove would miss plain hovering.
  Label1->setMouseTracking(true);
}

void frmWiku::layOutFields() {
  struct FieldPlace {
    QLineEdit* field;
    int left, top, width;
  };
  // Rows within a group are 350 twips apart, leaving 150 between fields 200 high. The rightmost
  // fields end at 5300, as Combo1 does: 1500 + 3800, 4500 + 800, 3800 + 1500.
  const FieldPlace places[] = {
      {Text1, 1500, 780, 3800},   {Text2, 1500, 1130, 3800},  {Text3, 1500, 1480, 3800},
      {Text4, 1500, 1830, 2050},  {Text5, 4500, 1830, 800},   {Text6, 1500, 2180, 3800},
      {Text7, 1500, 2530, 3800},  {Text8, 1500, 2880, 1300},  {Text9, 3800, 2880, 1500},
      {Text10, 1500, 3630, 3800}, {Text11, 1500, 3980, 3800}, {Text12, 1500, 4330, 3800},
      {Text13, 1500, 4680, 3800}, {Text14, 1500, 5030, 3800},
  };
  for (const FieldPlace& p : places) {
    platform::placeTwips(p.field, p.left, p.top, p.width, kFieldHeight);
    p.field->setFont(platform::arial8(false));
    // With no frame or margins, the low field height is left to the text.
    p.field->setFrame(false);
    p.field->setTextMargins(0, 0, 0, 0);
    QPalette palette = p.field->palette();
    palette.setColor(QPalette::Base, dialogstyle::kGrey);
    palette.setColor(QPalette::Text, Qt::black);
    p.field->setPalette(palette);
    // Call once per field, as each call adds another connection. The fields are still empty, so
    // the limit starts at kMaxLength.
    fieldtext::limitTyping(p.field);
  }
}

void frmWiku::layOutLists() {
  struct ListPlace {
    platform::ComboBox* list;
    // droppedHeight is in pixels, the other three in twips.
    int droppedHeight, left, top, width;
  };
  const ListPlace places[] = {
      {Combo1, kReferencesDroppedHeight, 290, 370, 5010},
      {Combo2, kContactsDroppedHeight, 1480, 3230, 3810},
  };
  for (const ListPlace& p : places) {
    p.list->setDroppedHeightPixels(p.droppedHeight);
    // Must precede the geometry, because sizeHint depends on the font.
    p.list->setFont(platform::arial8(false));
    // The height is the list's own fixed height for its font.
    QRect geometry = platform::twipsToPixels(p.left, p.top, p.width, 0);
    geometry.setHeight(p.list->sizeHint().height());
    p.list->setGeometry(geometry);
  }
}
