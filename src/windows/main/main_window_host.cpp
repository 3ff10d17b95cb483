#include "windows/main/main_window_host.h"

#include <QPointer>

#include "windows/main/frmWiku.h"

namespace mainhost {
namespace {

QPointer<frmWiku> s_current;  // null once the window has been closed and destroyed

}  // namespace

frmWiku* open() {
  if (s_current) return s_current;
  auto* window = new frmWiku;
  window->setAttribute(Qt::WA_DeleteOnClose);
  s_current = window;
  window->show();
  window->activateWindow();
  return window;
}

frmWiku* current() {
  return s_current;
}

frmWiku* reload(QObject* busy) {
  frmWiku* old = s_current;
  s_current = nullptr;
  if (old) {
    // Unloaded now, so the new window's Load finds the place and the book stored; closing it
    // would destroy it under the handling still running on it.
    old->setAttribute(Qt::WA_DeleteOnClose, false);
    old->Unload();
  }
  frmWiku* window = open();
  if (old) {
    old->hide();
    if (busy)
      QObject::connect(busy, &QObject::destroyed, old, &QObject::deleteLater);
    else
      old->deleteLater();
  }
  return window;
}

}  // namespace mainhost
