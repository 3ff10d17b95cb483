#pragma once

#include <QComboBox>
#include <QStringList>

#include "platform/list_order.h"

class QStringListModel;

// The editable sorted drop-down list: in the lists' alphabetical order, filled in bulk, with a
// Locked state and a DropDown notice raised before the list opens.
namespace platform {

class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ComboBox(QWidget* parent = nullptr);

  // Replaces all entries with NAMES, sorted once in the lists' alphabetical order. The text
  // is cleared.
  void fillSorted(QStringList names);
  // Inserts NAME at its place in the same order and returns that index (the list's NewIndex).
  int addSorted(const QString& name);
  // Removes the entry at INDEX (an index out of range removes nothing); the text stays.
  void removeEntry(int index);
  // Removes every entry and clears the text.
  void clearAll();
  // The entry at INDEX; the empty text for an index out of range (as one past the last).
  QString entry(int index) const;
  // Sets the selected index and shows that entry's text; does not raise Click.
  void setListIndex(int index);
  int listIndex() const;

  // Locked: no typing, no change of the selection by keys, wheel or mouse; focus, key events
  // and opening the drop-down still work. Code can still set the text and the index.
  void setLocked(bool locked);
  bool isLocked() const;

  // Whether the drop-down part is open.
  bool isDroppedDown() const;
  // Height in pixels of the whole list when dropped down (edit part and drop-down part).
  void setDroppedHeightPixels(int pixels);

  void showPopup() override;
  void hidePopup() override;

 signals:
  // Raised before the drop-down opens, so handlers run while the shown record is on screen.
  void dropDown();
  // The user picked an entry in the open list; the list's Click handler runs on it.
  void picked(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // While the drop-down is open its list has the keyboard; typing still edits the text.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStringListModel* m_model;
  bool m_locked = false;
  int m_droppedHeight = 0;
};

// Whether the list shows its drop-down: what the lists' timers poll.
inline bool fncComboDropped(const ComboBox* list) {
  return list->isDroppedDown();
}

}  // namespace platform
