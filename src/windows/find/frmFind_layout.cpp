// Load of the find window: positions, sizes, font, colours and caption, in twips.
#include <QCache>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <iterator>

#include "app/catalogue.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "windows/common/dialog_style.h"
#include "windows/find/find_results.h"
#include "windows/find/frmFind.h"

namespace {

constexpr int kWindowWidth = 8400;  // outer size, twips
constexpr int kWindowHeight = 5000;
constexpr int kMargin = 120;
constexpr int kTextHeight = 285;
// Widths of the company, contact and field columns; the found text takes the rest.
constexpr int kColumnWidths[] = {2200, 1400, 1100};

// Draws each cell's text on one line, the matching part of the found text in bold. The
// style's own item text is laid out for wrapping and eliding with a text layout per cell, which
// took as long as the search itself; one line is all a cell needs, and its glyphs are kept: the
// key after shows mostly the same companies, fields and texts.
class MatchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QString text = index.data(Qt::DisplayRole).toString();
    // A plain cell's panel is the list's own white: only a selected or focused one is drawn.
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
      QStyleOptionViewItem item = option;
      initStyleOption(&item, index);
      item.text.clear();
      item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    }
    // The text in runs, plain and bold by turns; columns without a match are one plain run.
    QList<std::pair<QString, bool>> runs;
    qsizetype done = 0;
    for (const QVariant& part : index.data(FindResults::kMatchRole).toList()) {
      const QPoint match = part.toPoint();
      runs.append({text.mid(done, match.x() - done), false});
      runs.append({text.mid(match.x(), match.y()), true});
      done = match.x() + match.y();
    }
    runs.append({text.mid(done), false});
    QRect area = option.rect.adjusted(3, 0, -3, 0);
    painter->save();
    painter->setPen(option.palette.color(
        option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    for (const auto& [part, bold] : runs) {
      if (area.width() <= 0) break;
      if (part.isEmpty()) continue;
      QFont font = option.font;
      font.setBold(bold);
      painter->setFont(font);
      const QStaticText& run = prepared(part, font, area.width());
      const int top = area.top() + (area.height() - int(run.size().height())) / 2;
      painter->drawStaticText(QPoint(area.left(), top), run);
      area.setLeft(area.left() + int(run.size().width()));
    }
    painter->restore();
  }

  // Every row is one line of the same font: its height is worked out once, where the style
  // would lay out each cell's text anew after every key.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (m_rowHeight < 0) m_rowHeight = QStyledItemDelegate::sizeHint(option, index).height();
    return {option.rect.width(), m_rowHeight};
  }

 private:
  // TEXT's glyphs in FONT, elided to WIDTH when longer.
  const QStaticText& prepared(const QString& text, const QFont& font, int width) const {
    const QString key = QString::number(font.bold()) + QString::number(width) + '\n' + text;
    if (QStaticText* run = m_runs.object(key)) return *run;
    auto run = new QStaticText(text);
    run->setTextFormat(Qt::PlainText);
    run->prepare(QTransform(), font);
    if (run->size().width() > width) {
      run->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
      run->prepare(QTransform(), font);
    }
    m_runs.insert(key, run);
    return *run;
  }
  mutable int m_rowHeight = -1;
  // By boldness, width and text: a few keys' cells.
  mutable QCache<QString, QStaticText> m_runs{500};
};

}  // namespace

void frmFind::layOut(QWidget* owner) {
  setWindowFlags(dialogstyle::fixedDialogFlags());
  setWindowTitle(QStringLiteral("  ") + catalogue::strFindCaption);
  dialogstyle::paintGrey(this);
  // Centred over the main window.
  const int left = owner ? platform::outerLeftTwips(owner) +
                               (platform::outerWidthTwips(owner) - kWindowWidth) / 2
                         : 0;
  const int top = owner ? platform::outerTopTwips(owner) +
                              (platform::outerHeightTwips(owner) - kWindowHeight) / 2
                        : 0;
  platform::setOuterGeometryTwips(this, left, top, kWindowWidth, kWindowHeight);
  const int innerWidth = platform::pixelsToTwipsX(width());
  setFont(platform::arial8());

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  platform::placeTwips(Text1, kMargin, kMargin, innerWidth - 2 * kMargin, kTextHeight);
  QPalette white = Text1->palette();
  white.setColor(QPalette::Base, Qt::white);
  Text1->setPalette(white);

  List1 = new QTreeView(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setPalette(white);
  List1->setRootIsDecorated(false);
  List1->setUniformRowHeights(true);
  List1->setAllColumnsShowFocus(true);
  List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List1->setSelectionBehavior(QAbstractItemView::SelectRows);
  List1->setFocusPolicy(Qt::ClickFocus);
  List1->setModel(m_results);
  List1->setItemDelegate(new MatchDelegate(List1));
  for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
    List1->setColumnWidth(column, platform::twipsToPixelsX(kColumnWidths[column]));
  List1->header()->setStretchLastSection(true);
  List1->header()->setSectionsMovable(false);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  showIndexing(false);

  Text1->setFocus();
}

void frmFind::showIndexing(bool shown) {
  const int innerWidth = platform::pixelsToTwipsX(width());
  const int innerHeight = platform::pixelsToTwipsY(height());
  const int listTop = 2 * kMargin + kTextHeight;
  const int noticeHeight = shown ? kTextHeight + kMargin : 0;
  platform::placeTwips(List1, kMargin, listTop, innerWidth - 2 * kMargin,
                       innerHeight - listTop - kMargin - noticeHeight);
  platform::placeTwips(Label1, kMargin, innerHeight - kMargin - kTextHeight,
                       innerWidth - 2 * kMargin, kTextHeight);
  Label1->setText(catalogue::strFindIndexing);
  Label1->setVisible(shown);
}
