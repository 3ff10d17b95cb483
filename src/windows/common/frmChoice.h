#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

// The program's two-answer box, in the message box's grey style: a text the person can select
// and copy, and two buttons. It ends only through one of them, so no answer is taken for the
// person.
class frmChoice : public QDialog {
  Q_OBJECT

 public:
  frmChoice(const QString& text, const QString& first, const QString& second,
            QWidget* centreOn = nullptr);

  // Shows the box modally; true when the person chose FIRST.
  static bool ask(const QString& text, const QString& first, const QString& second,
                  QWidget* centreOn);

  // Tests say beforehand what the boxes do, as with the message box: each box is handed to
  // the answerer once shown, from inside its own modal loop.
  using Answerer = std::function<void(frmChoice&)>;
  static void setAnswerer(Answerer answerer);

  QTextEdit* Text1;
  QPushButton* Command1;  // FIRST
  QPushButton* Command2;  // SECOND
  QLabel* Picture1;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
};
