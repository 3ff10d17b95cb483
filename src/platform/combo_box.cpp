/*
 * Keeps a string list model in sorted order under an editable combo box. Bulk filling sorts by the
 * same comparison that single insertions search by, so the order must hold between calls. Changes
 * to the list move the toolkit's selection and text, so the methods set both again afterwards. The
 * locked flag is checked separately by the key, wheel and mouse handlers, while the line edit's
 * read-only state stops typing.
 */
#include "platform/combo_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <algorithm>

namespace platform {
namespace {

// Picks the keys that belong to the edit part while the list has the keyboard. The clipboard
// shortcuts are tested first because they carry Ctrl themselves: Ctrl+V passes, while Ctrl+A is
// turned away by the modifier test.
bool editsText(const QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
      event->matches(QKeySequence::Copy))
    return true;
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    default:
      return !event->text().isEmpty() && event->text().at(0).isPrint();
  }
}

}  // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent), m_model(new QStringListModel(this)) {
  setEditable(true);
  setModel(m_model);
  // Making the box editable gave it a completer, which would complete names as they are typed;
  // this has to follow setEditable.
  setCompleter(nullptr);
  // Otherwise Enter would append the typed text at the bottom, out of order.
  setInsertPolicy(QComboBox::NoInsert);
  // Measuring every entry for the size hint would make large lists slow; the windows size
  // their lists themselves.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  view()->installEventFilter(this);
  connect(this, &QComboBox::activated, this, &ComboBox::picked);
}

void ComboBox::fillSorted(QStringList names) {
  // Sorted in place and handed over: a large book's names are held once.
  std::sort(names.begin(), names.end(), listOrderLess);
  m_model->setStringList(std::move(names));
  setCurrentIndex(-1);
  setEditText(QString());
}

int ComboBox::addSorted(const QString& name) {
  const QStringList& entries = m_model->stringList();
  // Lands after equal entries: adding "Bea" to "Ana", "Bea", "Cid" gives index 2. The search is
  // only valid on a sorted list.
  const int index =
      int(std::upper_bound(entries.begin(), entries.end(), name, listOrderLess) - entries.begin());
  const bool wasEmpty = entries.isEmpty();
  const QString text = currentText();
  m_model->insertRows(index, 1);
  m_model->setData(m_model->index(index), name);
  // The toolkit selects the first entry of a list that was empty; adding an entry leaves
  // the selection and the text alone.
  if (wasEmpty) {
    setCurrentIndex(-1);
    setEditText(text);
  }
  return index;
}

void ComboBox::removeEntry(int index) {
  if (index < 0 || index >= count()) return;
  // Removing the selected row moves the selection and rewrites the edit text, so the text is saved
  // first.
  const QString text = currentText();
  m_model->removeRows(index, 1);
  setEditText(text);
}

void ComboBox::clearAll() {
  m_model->setStringList({});
  setEditText(QString());
}

QString ComboBox::entry(int index) const {
  return m_model->index(index).data().toString();
}

void ComboBox::setListIndex(int index) {
  // -1 is let through: it deselects, and entry(-1) then empties the text.
  if (index < -1 || index >= count()) return;
  setCurrentIndex(index);
  // Needed even if INDEX is already selected: setCurrentIndex then changes nothing and typed text
  // would remain.
  setEditText(entry(index));
}

int ComboBox::listIndex() const {
  return currentIndex();
}

void ComboBox::setLocked(bool locked) {
  m_locked = locked;
  lineEdit()->setReadOnly(locked);
}

bool ComboBox::isLocked() const {
  return m_locked;
}

bool ComboBox::isDroppedDown() const {
  return view()->isVisible();
}

void ComboBox::setDroppedHeightPixels(int pixels) {
  m_droppedHeight = pixels;
}

void ComboBox::showPopup() {
  // Raised before the rows are counted and measured, so a handler may still change the list.
  emit dropDown();
  if (m_droppedHeight > 0 && count() > 0) {
    const int rowHeight = qMax(1, view()->sizeHintForRow(0));
    // With a dropped height of 200, an edit part of 20 and rows of 15, this gives 180 / 15 = 12
    // rows.
    setMaxVisibleItems(qMax(1, (m_droppedHeight - height()) / rowHeight));
  }
  QComboBox::showPopup();
  if (m_droppedHeight > 0) {
    // The popup's own frame and margins come on top of the rows: trim it to the height left.
    QWidget* popup = view()->window();
    const int available = qMax(view()->sizeHintForRow(0), m_droppedHeight - height());
    if (popup != this && popup->height() > available) popup->resize(popup->width(), available);
  }
}

void ComboBox::hidePopup() {
  QComboBox::hidePopup();
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
  // Alt+Up opens the list too, as Alt+Down and F4 do.
  if (event->key() == Qt::Key_Up && event->modifiers() == Qt::AltModifier) {
    // Comes before the locked test, so a locked list opens this way too.
    showPopup();
    event->accept();
    return;
  }
  if (m_locked) {
    const bool opens = (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) ||
                       event->key() == Qt::Key_F4;
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        // Alt+Down goes on to open the list; the plain navigation keys stop here, as they would
        // change the selection.
        if (!opens) {
          event->accept();
          return;
        }
        break;
      default:
        break;
    }
  }
  QComboBox::keyPressEvent(event);
}

void ComboBox::wheelEvent(QWheelEvent* event) {
  if (m_locked) {
    // Ignored rather than accepted, so the wheel can still scroll a parent widget.
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

void ComboBox::mousePressEvent(QMouseEvent* event) {
  if (m_locked) {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QStyle::SubControl part = style()->hitTestComplexControl(
        QStyle::CC_ComboBox, &option, event->position().toPoint(), this);
    // Only a press on the arrow may open a locked list.
    if (part != QStyle::SC_ComboBoxArrow) {
      event->accept();
      return;
    }
  }
  QComboBox::mousePressEvent(event);
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress &&
      editsText(static_cast<QKeyEvent*>(event))) {
    // Called directly, not sent as an event, so filters on the combo box do not see the key a
    // second time.
    keyPressEvent(static_cast<QKeyEvent*>(event));  // hands it on to the line edit
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace platform
