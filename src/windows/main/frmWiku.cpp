#include "windows/main/frmWiku.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include "store/book_store.h"

frmWiku::frmWiku(QWidget* parent) : QWidget(parent), m_books(store::books()) {
  Load(true);
}

frmWiku::frmWiku(store::BookStore& books, QWidget* parent) : QWidget(parent), m_books(books) {
  Load(false);
}

frmWiku::~frmWiku() {
  // A window destroyed without being closed still ends its work with the database.
  Unload();
}

QList<QLineEdit*> frmWiku::referenceFields() const {
  return {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9};
}

QList<QLineEdit*> frmWiku::contactFields() const {
  return {Text10, Text11, Text12, Text13, Text14};
}

void frmWiku::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

// Routes the events of the controls to the handlers named by control and event.
bool frmWiku::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      // Opening a list's drop-down moves the keyboard focus into the drop-down, and another
      // window may take it for a while: neither is the list losing the focus.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason) break;
      const bool in = event->type() == QEvent::FocusIn;
      if (!in && (reason == Qt::ActiveWindowFocusReason || QApplication::activePopupWidget()))
        break;
      if (watched == Combo1)
        in ? listGotFocus(Combo1, Timer1) : listLostFocus(Combo1, Timer1, varDropped1);
      if (watched == Combo2)
        in ? listGotFocus(Combo2, Timer2) : listLostFocus(Combo2, Timer2, blnDropped2);
      break;
    }
    case QEvent::MouseMove:
      if (watched == Label1) Label1_MouseMove();
      break;
    case QEvent::MouseButtonDblClick:
      if (watched == Label1) Label1_DblClick();
      if (watched == Text7) openLink(QStringLiteral("http://"), Text7->text());
      if (watched == Text13) openLink(QStringLiteral("mailto:"), Text13->text());
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void frmWiku::connectHandlers() {
  // Every change of a field's text marks the record for writing back, also when the
  // program itself fills or clears the field.
  for (QLineEdit* field : referenceFields() + contactFields())
    connect(field, &QLineEdit::textChanged, this, [this] { blnDirty = true; });

  connect(Combo1, &platform::ComboBox::picked, this, &frmWiku::Combo1_Click);
  connect(Combo2, &platform::ComboBox::picked, this, &frmWiku::Combo2_Click);
  connect(Combo1, &platform::ComboBox::dropDown, this, &frmWiku::Combo1_DropDown);
  connect(Combo2, &platform::ComboBox::dropDown, this, &frmWiku::Combo2_DropDown);
  connect(Timer1, &QTimer::timeout, this,
          [this] { listTick(Combo1, varDropped1, &frmWiku::Combo1_Click); });
  connect(Timer2, &QTimer::timeout, this,
          [this] { listTick(Combo2, blnDropped2, &frmWiku::Combo2_Click); });

  for (QObject* control :
       {static_cast<QObject*>(Combo1), static_cast<QObject*>(Combo2), static_cast<QObject*>(Label1),
        static_cast<QObject*>(Text7), static_cast<QObject*>(Text13)})
    control->installEventFilter(this);
  connectKeyHandlers();
  connectFindKey();
}
