#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class frmMsgBox;

// While it lives, the program's message boxes are answered as the test said beforehand, from
// inside each box's modal loop: the action set for that box runs first (keys pressed while it
// is open, say), then OK is pressed unless the action closed the box. What each box showed
// is kept.
namespace testsupport {

class MessageBoxAnswerer {
 public:
  using Action = std::function<void(frmMsgBox&)>;

  MessageBoxAnswerer();
  ~MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // What the next box not yet shown does before its OK; actions are used in order.
  void setNextAction(Action action);

  QStringList texts;  // each box's text as shown, lines joined by "\n"
  QStringList kinds;  // each box's kind ("101" ... "104")

 private:
  QList<Action> m_actions;
};

}  // namespace testsupport
