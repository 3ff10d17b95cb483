#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// The language chooser shown at the first start: three options and OK, which stores the
// choice in abcSystem and runs the start-up sequence again.
class frmLanguage : public QDialog {
  Q_OBJECT

 public:
  // RESTART is the start-up sequence, run by OK after the choice is stored; its result tells
  // whether the program goes on.
  explicit frmLanguage(std::function<bool()> restart, QWidget* parent = nullptr);

  // False when OK could not store the choice or the restarted sequence ended the program.
  bool programGoesOn() const { return m_goesOn; }

  QLabel* Label1;
  QLabel* Picture1;
  QRadioButton* Option1;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QPushButton* Command1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void Command1_Click();

  std::function<bool()> m_restart;
  bool m_goesOn = false;
};
