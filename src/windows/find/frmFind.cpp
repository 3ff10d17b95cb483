#include "windows/find/frmFind.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

#include "windows/find/find_results.h"

namespace {

// As many companies as a person reads; the best come first.
constexpr int kMostShown = 200;
// Changes taken into the index before a search: all of them but for a first index still
// being built in the background, which would keep the person waiting; that one goes on in
// idle moments and the results grow with it.
constexpr int kMostCaughtUp = 1000;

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
