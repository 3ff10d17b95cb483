// Load and Unload of the notes window: the layout over the main window's fields, reading the
// notes row (created at the first opening) and storing the text when the window closes.
#include "windows/notes/frmMemo.h"

#include <QApplication>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "platform/combo_box.h"
#include "platform/fonts.h"
#include "platform/icons.h"
#include "platform/key_codes.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "store/book_store.h"
#include "store/textkey.h"
#include "windows/common/dialog_style.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/book_tables.h"
#include "windows/main/frmWiku.h"
#include "windows/main/shared_book_texts.h"
#include "windows/notes/notes_texts.h"

namespace {

constexpr int kBoxLeft = 100;
constexpr int kBoxTop = 10;
constexpr int kOthersInterval = 300;  // milliseconds
constexpr int kMessageWidth = 3100;   // twips, one line
constexpr int kTwoLinesWidth = 3600;  // twips, each of two lines

// The box shows and edits paragraphs; the store keeps CR LF line ends, as every text the
// program writes.
QString shownText(const QString& stored) {
  return QString(stored).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString storedText(const QTextEdit* box) {
  return box->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

}  // namespace

frmMemo::frmMemo(frmWiku& main)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_main(main) {
  setObjectName(QStringLiteral("frmMemo"));
  RichTextBox1 = new QTextEdit(this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  layOut();
  connect(RichTextBox1, &QTextEdit::textChanged, this, [this] { blnMemoDirty = true; });
  platform::installKeyHandlers(
      RichTextBox1, [this](int& keyCode, int shift) { RichTextBox1_KeyDown(keyCode, shift); });
  readNotes();
  RichTextBox1->setFocus();
  auto* others = new QTimer(this);
  others->setInterval(kOthersInterval);
  connect(others, &QTimer::timeout, this, &frmMemo::showOthersChanges);
  others->start();
}

void frmMemo::layOut() {
  using modMain::lngCaptionHeight;
  using modMain::lngFrameHeight;
  using modMain::lngFrameWidth;
  setWindowTitle(catalogue::strCapNotes);
  setWindowIcon(platform::icon(105));

  // Over the main window's fields: from the first field caption down to the notes caption,
  // across the width of the reference list.
  const QRect list = m_main.Combo1->geometry();
  const int firstCaptionTop = platform::pixelsToTwipsY(m_main.Label3->y());
  const int notesCaptionTop = platform::pixelsToTwipsY(m_main.Label17->y());
  const int left =
      platform::outerLeftTwips(&m_main) + lngFrameWidth + platform::pixelsToTwipsX(list.x());
  const int top = platform::outerTopTwips(&m_main) + lngCaptionHeight + firstCaptionTop;
  const int width = platform::pixelsToTwipsX(list.width());
  const int height = notesCaptionTop - firstCaptionTop + lngFrameHeight +
                     platform::pixelsToTwipsY(m_main.Label17->height());
  platform::setOuterGeometryTwips(this, left, top, width, height);
  dialogstyle::paintGrey(this);  // the box's background too

  platform::placeTwips(RichTextBox1, kBoxLeft, kBoxTop,
                       qRound(width - 2.5 * lngFrameWidth - kBoxLeft),
                       height - lngCaptionHeight - 2 * lngFrameHeight);
  RichTextBox1->setReadOnly(true);  // locked until the notes of a listed reference are read
  RichTextBox1->setFont(platform::arial8());
  // Whatever is typed, pasted or dropped, the box holds plain text; no frame of its own, and
  // long lines wrap.
  RichTextBox1->setAcceptRichText(false);
  RichTextBox1->setFrameShape(QFrame::NoFrame);
  RichTextBox1->setLineWrapMode(QTextEdit::WidgetWidth);
}

void frmMemo::readNotes() {
  const QString shown = m_main.Combo1->currentText();
  if (shown.isEmpty()) return;
  const QString key = store::upperKey(shown);
  bool listed = false;
  // One past the last entry reads as empty and matches nothing.
  for (int index = 0; index <= m_main.Combo1->count() && !listed; ++index)
    listed = key == store::upperKey(m_main.Combo1->entry(index));
  if (!listed) return;  // no listed reference: empty and locked

  store::Notes notes;
  if (m_main.books().readNotes(activeBook(), shown, notes) != 0) {
    // Notes that could not be read stay locked, so nothing typed can replace them unseen.
    tell(notesUnreadableText());
    return;
  }
  m_storedNotes = notes.text;
  if (!notes.created) RichTextBox1->setPlainText(shownText(notes.text));
  m_shownNotes = storedText(RichTextBox1);
  RichTextBox1->setReadOnly(false);
}

bool frmMemo::Unload() {
  if (!blnMemoDirty) return true;
  const QString reference = m_main.Combo1->currentText();
  const QString text = storedText(RichTextBox1);
  const store::WriteResult result =
      m_main.books().writeNotes(activeBook(), reference, m_storedNotes, text);
  // Whatever is refused, the window stays open with the text, so the user can copy it or try
  // again.
  switch (result.outcome) {
    case store::WriteResult::Outcome::Stored:
      return true;
    case store::WriteResult::Outcome::Gone:
      tell(recordGoneText(), 2);
      return false;
    case store::WriteResult::Outcome::Conflict: {
      // Another person changed the notes since they were read: their text goes above the
      // person's, both kept, and the next closing stores what the person makes of them.
      m_storedNotes = result.current.value(0).value_or(QString());
      RichTextBox1->setPlainText(shownText(m_storedNotes) + QStringLiteral("\n\n") +
                                 shownText(text));
      tell(notesConflictText(), 2);
      return false;
    }
    case store::WriteResult::Outcome::Refused:
      break;
  }
  tell(refusalText(result.error));
  return false;
}

void frmMemo::reject() {
  if (Unload()) QDialog::reject();
}

void frmMemo::showOthersChanges() {
  // Not under a message of its own.
  if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this) return;
  const store::OthersChanges changes = m_main.takeOthersChanges();
  if (!changes.any()) return;
  m_main.keepOthersChanges(changes);
  // Nothing typed yet: the box holds what was read.
  if (RichTextBox1->isReadOnly() || storedText(RichTextBox1) != m_shownNotes) return;
  const QString reference = m_main.Combo1->currentText();
  bool shownChanged = changes.reconnected;
  for (const auto& [book, company] : changes.companies)
    shownChanged |=
        book == modMain::strSource && store::upperKey(company) == store::upperKey(reference);
  store::Notes notes;
  if (!shownChanged || m_main.books().readNotes(activeBook(), reference, notes) != 0) return;
  m_storedNotes = notes.text;
  RichTextBox1->setPlainText(shownText(notes.text));
  m_shownNotes = storedText(RichTextBox1);
}

void frmMemo::tell(const QString& text, int lines) {
  modMsgBox::showMessage(QStringLiteral("103"), text, lines == 1 ? kMessageWidth : kTwoLinesWidth,
                         lines * modMsgBox::kOneLineHeight, modMsgBox::kOneLineExtraWidth,
                         platform::outerWidthTwips(&m_main), platform::outerHeightTwips(&m_main));
}
