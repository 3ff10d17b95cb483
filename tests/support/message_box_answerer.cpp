/*
 * Installs a callback that notes each message box, runs the next queued action and then presses
 * OK.
 */
#include "support/message_box_answerer.h"

#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include "windows/common/frmMsgBox.h"

namespace testsupport {

MessageBoxAnswerer::MessageBoxAnswerer() {
  frmMsgBox::setAnswerer([this](frmMsgBox& box) {
    // The action may close or even delete the box; the guarded pointer then turns null and the
    // click is skipped.
    QPointer<frmMsgBox> shown(&box);
    texts << box.Text1->toPlainText();
    kinds << modMsgBox::strMsgKind;
    if (!m_actions.isEmpty()) m_actions.takeFirst()(box);
    if (shown && shown->isVisible()) shown->Command1->click();
  });
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  frmMsgBox::setAnswerer({});
}

void MessageBoxAnswerer::setNextAction(Action action) {
  m_actions << std::move(action);
}

}  // namespace testsupport
