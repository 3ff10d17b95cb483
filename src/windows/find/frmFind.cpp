#include "windows/find/frmFind.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

#include "windows/find/find_results.h"

namespace {

// As many companies as a person reads; the best come first.
constexpr int kMostShown = 200;
// Changes taken into the index before a search: the person's own last changes, but not a
// first index or a large import, which would keep them waiting at every key (a thousand
// companies take about a second at 100,000). Those go on in idle moments, the notice says
// so, and the results are looked for again once they are done.
constexpr int kMostCaughtUp = 100;
// How often the window looks whether the index is still being built, and how long it waits
// before its first step of building it.
constexpr int kIndexWatchMs = 1000;
constexpr int kFirstStepDelayMs = 500;

}  // namespace

frmFind::frmFind(const QString& activeBook, store::Finder& finder, QWidget* owner)
    : QDialog(nullptr), m_activeBook(activeBook), m_finder(finder) {
  // Whatever changed since the last look is in the index before the first word is typed.
  m_finder.catchUp(kMostCaughtUp);
  m_results = new FindResults(m_finder, this);
  layOut(owner);
  connect(Text1, &QLineEdit::textChanged, this, &frmFind::search);
  connect(List1, &QTreeView::doubleClicked, this, &frmFind::choose);
  Text1->installEventFilter(this);
  List1->installEventFilter(this);
  m_indexWatch = new QTimer(this);
  m_indexWatch->setSingleShot(true);
  connect(m_indexWatch, &QTimer::timeout, this, [this] { lookAtIndex(true); });
  lookAtIndex(false);
}

frmFind::~frmFind() = default;

void frmFind::search() {
  QList<store::FoundCompany> found;
  // Changes made by another program or person while the window is open are taken in first.
  m_finder.catchUp(kMostCaughtUp);
  m_finder.search(Text1->text(), m_activeBook, kMostShown, found, 0);
  m_results->setResults(found, Text1->text(), m_activeBook);
  if (!found.isEmpty()) List1->setCurrentIndex(m_results->index(0, 0));
}

void frmFind::lookAtIndex(bool step) {
  bool any = false;
  if (m_finder.queued(any) != 0) {
    m_indexWatch->start(kIndexWatchMs);
    return;
  }
  // The window takes what waits in itself, a short step at a time between keys: after an
  // import nothing else would while it is open. The first step waits until it is drawn. A
  // change or two of other people's is taken in at one step and needs no notice.
  bool stepped = false;
  if (any && step) stepped = m_steps.step(m_finder, &any) == 0;
  if (any) {
    showIndexing(true);
    m_indexing = true;
    m_indexWatch->start(!step ? kFirstStepDelayMs : stepped ? 0 : kIndexWatchMs);
    return;
  }
  m_indexWatch->start(kIndexWatchMs);
  if (!m_indexing) return;
  // Complete now: what is typed is looked for in all of it, the highlighted row kept.
  showIndexing(false);
  m_indexing = false;
  const int row = List1->currentIndex().row();
  search();
  if (row > 0 && row < m_results->rowCount()) List1->setCurrentIndex(m_results->index(row, 0));
}

void frmFind::moveHighlight(int step) {
  const int rows = m_results->rowCount();
  if (rows == 0) return;
  const int row = qBound(0, List1->currentIndex().row() + step, rows - 1);
  List1->setCurrentIndex(m_results->index(row, 0));
}

void frmFind::choose() {
  const QModelIndex current = List1->currentIndex();
  if (!current.isValid()) return;
  m_chosen = m_results->company(current.row());
  m_chosenContact = m_results->place(current.row()).contact;
  accept();
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == Text1 || watched == List1)) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
        moveHighlight(-1);
        return true;
      case Qt::Key_Down:
        moveHighlight(1);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        choose();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}
