#pragma once

#include <QDialog>
#include <memory>

#include "store/finder.h"
#include "windows/find/index_steps.h"

class QLabel;
class QLineEdit;
class QTimer;
class QTreeView;
class FindResults;

// The find window: a text box whose every change lists the companies holding all its words,
// the active book's first, and the list of them. Up and Down walk the list from the text box,
// Enter or a double-click takes the highlighted company, Escape closes without a choice.
// Shown modally over the main window; constructing it brings the index up to date. While the
// index is still being built (a first index, a large import), a notice under the list says so,
// and the results are looked for again once it is complete.
class frmFind : public QDialog {
  Q_OBJECT

 public:
  // ACTIVE_BOOK: the prefix of the main window's book; FINDER: its books' index, prepared.
  // OWNER: the window it is centred on.
  frmFind(const QString& activeBook, store::Finder& finder, QWidget* owner);
  ~frmFind() override;

  // The company taken, valid after the window was accepted, with the contact shown for it.
  const store::FoundCompany& chosen() const { return m_chosen; }
  const QString& chosenContact() const { return m_chosenContact; }

  QLineEdit* Text1 = nullptr;  // what to find
  QTreeView* List1 = nullptr;  // the companies found
  QLabel* Label1 = nullptr;    // the notice that the index is still being built

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layOut(QWidget* owner);
  // Shows the notice under a shorter list, or hides it and gives the list its whole height.
  void showIndexing(bool shown);
  // Shows whether the index is still being built and, with STEP, takes a step of it.
  void lookAtIndex(bool step);
  void search();
  void moveHighlight(int step);
  void choose();

  QString m_activeBook;
  store::Finder& m_finder;
  FindResults* m_results = nullptr;
  QTimer* m_indexWatch = nullptr;
  IndexSteps m_steps;
  bool m_indexing = false;  // the notice is shown
  store::FoundCompany m_chosen;
  QString m_chosenContact;
};
