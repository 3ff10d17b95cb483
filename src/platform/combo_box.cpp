#include "platform/combo_box.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

// One collator for the whole program: building one per comparison would dominate the
// sorting of large lists.
const QCollator& listCollator() {
  static const QCollator collator = [] {
    QCollator c(QLocale::system());
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

// The C locale has no collation rules of its own; it falls back to case folding.
bool usesCaseFolding() { return listCollator().locale().language() == QLocale::C; }

int compareEntries(const QString& a, const QString& b) {
  const int order = usesCaseFolding() ? a.toCaseFolded().compare(b.toCaseFolded())
                                       : listCollator().compare(a, b);
  // Entries equal but for case keep a fixed order, so that sorting in bulk and inserting
  // one by one agree.
  return order != 0 ? order : a.compare(b);
}

// NAMES in the order of their KEYS (compared as listOrderLess compares the names).
template <typename KeyOf>
QStringList sortedByKeys(const QStringList& names, KeyOf keyOf) {
  using Key = decltype(keyOf(QString()));
  struct Keyed {
    Key key;
    qsizetype index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(names.size());
  for (qsizetype i = 0; i < names.size(); ++i) keyed.push_back({keyOf(names[i]), i});
  std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
    const int order = a.key.compare(b.key);
    return order != 0 ? order < 0 : names[a.index].compare(names[b.index]) < 0;
  });
  QStringList sorted;
  sorted.reserve(names.size());
  for (const Keyed& k : keyed) sorted.append(names[k.index]);
  return sorted;
}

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

bool listOrderLess(const QString& a, const QString& b) { return compareEntries(a, b) < 0; }

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent), m_model(new QStringListModel(this)) {
  setEditable(true);
  setModel(m_model);
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  // Measuring every entry for the size hint would make large lists slow; the windows size
  // their lists themselves.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  view()->installEventFilter(this);
  connect(this, &QComboBox::activated, this, &ComboBox::picked);
}

void ComboBox::fillSorted(QStringList names) {
  // One sort key per entry instead of a collation per comparison.
  if (usesCaseFolding())
    names = sortedByKeys(names, [](const QString& name) { return name.toCaseFolded(); });
  else
    names = sortedByKeys(names, [](const QString& name) { return listCollator().sortKey(name); });
  m_model->setStringList(names);
  setCurrentIndex(-1);
  setEditText(QString());
}

int ComboBox::addSorted(const QString& name) {
  const QStringList& entries = m_model->stringList();
  const int index = int(std::upper_bound(entries.begin(), entries.end(), name, listOrderLess) -
                        entries.begin());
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
  if (index < -1 || index >= count()) return;
  setCurrentIndex(index);
  setEditText(entry(index));
}

int ComboBox::listIndex() const { return currentIndex(); }

void ComboBox::setLocked(bool locked) {
  m_locked = locked;
  lineEdit()->setReadOnly(locked);
}

bool ComboBox::isLocked() const { return m_locked; }

bool ComboBox::isDroppedDown() const { return view()->isVisible(); }

void ComboBox::setDroppedHeightPixels(int pixels) { m_droppedHeight = pixels; }

void ComboBox::showPopup() {
  emit dropDown();
  if (m_droppedHeight > 0 && count() > 0) {
    const int rowHeight = qMax(1, view()->sizeHintForRow(0));
    setMaxVisibleItems(qMax(1, (m_droppedHeight - height()) / rowHeight));
  }
  QComboBox::showPopup();
  if (m_droppedHeight > 0) {
    // The popup's own frame and margins come on top of the rows: trim it to the height left.
    QWidget* popup = view()->window();
    const int available = qMax(view()->sizeHintForRow(0), m_droppedHeight - height());
    if (popup != this && popup->height() > available)
      popup->resize(popup->width(), available);
  }
}

void ComboBox::hidePopup() { QComboBox::hidePopup(); }

void ComboBox::keyPressEvent(QKeyEvent* event) {
  // Alt+Up opens the list too, as Alt+Down and F4 do.
  if (event->key() == Qt::Key_Up && event->modifiers() == Qt::AltModifier) {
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
    keyPressEvent(static_cast<QKeyEvent*>(event));  // hands it on to the line edit
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace platform
