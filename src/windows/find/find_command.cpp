#include "windows/find/find_command.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "app/program_database.h"
#include "platform/window_frame.h"
#include "store/errors.h"
#include "store/finder.h"
#include "store/store_state.h"
#include "windows/common/frmMsgBox.h"
#include "windows/find/frmFind.h"
#include "windows/find/index_steps.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/menu_commands.h"

namespace findwindow {
namespace {

// The first step waits until the main window has been drawn; a file another program holds is
// tried again after a pause. Books shared with others get their changes from the others'
// programs at any time: their index is looked at again after the same pause.
constexpr int kFirstStepDelayMs = 500;
constexpr int kRetryDelayMs = 2000;
constexpr int kNoIndexWidth = 4200;  // twips, each of two lines

}  // namespace

void open(frmWiku& main) {
  const std::unique_ptr<store::Finder> finder = main.books().makeFinder();
  // An index that is missing on a server is made by the first login that may.
  if (finder->prepare() == store::errNotPermitted) {
    modMsgBox::showMessage(QStringLiteral("104"), catalogue::strFindNoIndex, kNoIndexWidth,
                           2 * modMsgBox::kOneLineHeight, modMsgBox::kOneLineExtraWidth,
                           platform::outerWidthTwips(&main), platform::outerHeightTwips(&main));
    return;
  }
  // The index reads the books: what is on screen is written there first.
  if (!main.writeBack()) return;
  frmFind find(modMain::strSource, *finder, &main);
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
  const bool shared = modMain::booksOnServer();
  // What the steps keep between them: whether the index was prepared, and their pace.
  auto prepared = std::make_shared<bool>(false);
  auto steps = std::make_shared<IndexSteps>();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, shared, prepared, steps] {
    // The main window holds the books open; between two of them there is nothing to do.
    if (!store::books().isOpen()) {
      timer->start(kRetryDelayMs);
      return;
    }
    const std::unique_ptr<store::Finder> finder = store::books().makeFinder();
    if (!*prepared && finder->prepare() != 0) {
      timer->start(kRetryDelayMs);
      return;
    }
    *prepared = true;
    bool more = false;
    const int error = steps->step(*finder, &more);
    if (more && error == 0)
      timer->start(0);
    else if (error != 0 || shared)
      timer->start(kRetryDelayMs);
    else
      timer->deleteLater();
  });
  timer->start(kFirstStepDelayMs);
}

}  // namespace findwindow
