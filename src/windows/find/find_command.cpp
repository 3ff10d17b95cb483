#include "windows/find/find_command.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "app/program_database.h"
#include "platform/window_frame.h"
#include "store/find_index.h"
#include "store/store_state.h"
#include "windows/common/frmMsgBox.h"
#include "windows/find/frmFind.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/menu_commands.h"

namespace findwindow {
namespace {

// Each idle moment brings in as many companies as fit in about this time, so that typing stays
// smooth while as few steps as possible (each one a commit) build a first index.
constexpr qint64 kStepNs = 40'000'000;
constexpr qint64 kFewestPerStep = 20;
constexpr qint64 kMostPerStep = 5000;
// The first step waits until the main window has been drawn; a file another program holds is
// tried again after a pause.
constexpr int kFirstStepDelayMs = 500;
constexpr int kRetryDelayMs = 2000;
constexpr int kFileOnlyWidth = 3300;  // twips, one line

}  // namespace

void open(frmWiku& main) {
  // The index lives in the file beside the books; books on a server have none to search.
  if (modMain::booksOnServer()) {
    modMsgBox::showMessage(QStringLiteral("104"), catalogue::strFindFileOnly, kFileOnlyWidth,
                           modMsgBox::kOneLineHeight, modMsgBox::kOneLineExtraWidth,
                           platform::outerWidthTwips(&main), platform::outerHeightTwips(&main));
    return;
  }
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
  if (modMain::booksOnServer()) return;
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
    static int perStep = kFewestPerStep;
    bool more = false;
    QElapsedTimer step;
    step.start();
    const int error = index.catchUp(perStep, &more);
    // The next step's size from this one's pace, at most twice as many.
    const qint64 spent = qMax<qint64>(step.nsecsElapsed(), 1);
    const qint64 paced = qMin<qint64>(2 * perStep, perStep * kStepNs / spent);
    perStep = int(qBound<qint64>(kFewestPerStep, paced, kMostPerStep));
    if (error != 0)
      timer->start(kRetryDelayMs);
    else if (more)
      timer->start(0);
    else
      timer->deleteLater();
  });
  timer->start(kFirstStepDelayMs);
}

}  // namespace findwindow
