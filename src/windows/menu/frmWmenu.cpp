#include "windows/menu/frmWmenu.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "windows/menu/menu_entries.h"

frmWmenu::frmWmenu(frmWiku& main)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_main(main) {
  subLayout();
  subWatchControls();
  connect(m_command1, &QPushButton::clicked, this, &frmWmenu::subUnload);  // OK runs nothing
}

void frmWmenu::subUnload() {
  done(QDialog::Rejected);
}

void frmWmenu::reject() {}

void frmWmenu::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();  // OK is not the cancel button
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // OK is not the default button either: Enter presses it only while it has the focus.
      if (focusWidget() == m_command1) m_command1->click();
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool frmWmenu::eventFilter(QObject* watched, QEvent* event) {
  const int index = entryIndexOf(watched);
  switch (event->type()) {
    case QEvent::MouseMove:
      if (index >= 0)
        subEntryMouseMove(index);
      else
        subMenuReset();  // over a picture or the OK button
      break;
    case QEvent::MouseButtonDblClick:
      if (index >= 0 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        menu::entries()[index].command(*this);
        return true;
      }
      break;
    case QEvent::FocusIn:
      if (watched == m_picture2) m_command1->setFocus();  // the focus never rests on it
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

int frmWmenu::entryIndexOf(const QObject* watched) const {
  for (int index = 0; index < kEntryCount; ++index)
    if (m_entries[index] == watched) return index;
  return -1;
}
