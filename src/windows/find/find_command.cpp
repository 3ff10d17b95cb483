#include "windows/find/find_command.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include "app/modMain.h"
#include "store/find_index.h"
#include "store/store_state.h"
#include "windows/find/frmFind.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/menu_commands.h"

namespace findwindow {
namespace {

// Companies brought in per idle moment: a few milliseconds each, so typing stays smooth.
constexpr int kCompaniesPerStep = 100;
// The first step waits until the main window has been drawn; a file another program holds is
// tried again after a pause.
constexpr int kFirstStepDelayMs = 500;
constexpr int kRetryDelayMs = 2000;

}  // namespace

void open(frmWiku& main) {
  // The index reads the file: what is on screen is written there first.
  if (!main.writeBack()) return;
  frmFind find(modMain::strSource, &main);
  find.winId();
  if (main.windowHandle()) find.windowHandle()->setTransientParent(main.windowHandle());
  if (find.exec() != QDialog::Accepted) return;
  frmWiku* shown = &main;
  if (find.chosen().book != modMain::strSource) {
    // The old window lives until the find window, still on its stack, is gone.
    shown = menu::switchBooks(main, &find);
    if (!shown) return;
  }
  shown->showFound(find.chosen().name, find.chosenContact());
}

void startUpkeep() {
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    static bool prepared = false;
    // The main window holds the database open; between two of them there is nothing to do.
    if (!store::dbMain.isOpen()) {
      timer->start(kRetryDelayMs);
      return;
    }
    store::FindIndex index(store::dbMain);
    if (!prepared && index.prepare() != 0) {
      timer->start(kRetryDelayMs);
      return;
    }
    prepared = true;
    bool more = false;
    if (index.catchUp(kCompaniesPerStep, &more) != 0)
      timer->start(kRetryDelayMs);
    else if (more)
      timer->start(0);
    else
      timer->deleteLater();
  });
  timer->start(kFirstStepDelayMs);
}

}  // namespace findwindow
