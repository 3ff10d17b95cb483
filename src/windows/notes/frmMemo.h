#pragma once

#include <QDialog>

class QTextEdit;
class frmWiku;

// The notes window: one plain-text notes document per reference, shown modally over the main
// window's fields for the reference its list shows. Constructing it runs its Load; the close
// box stores the text when it changed, Escape closes without storing.
class frmMemo : public QDialog {
  Q_OBJECT

 public:
  explicit frmMemo(frmWiku& main);

  QTextEdit* RichTextBox1 = nullptr;
  bool blnMemoDirty = false;  // the text changed since the window loaded

 public slots:
  // The close box: stores the text when it changed; a refused write keeps the window open.
  void reject() override;

 private:
  void layOut();
  // Finds the shown reference in the main window's list (ignoring case) and reads its notes,
  // creating the notes row at the first opening.
  void readNotes();
  void RichTextBox1_KeyDown(int& keyCode, int shift);
  void pastePlainText();
  // Stores the text when it changed. False when the store refused it (the user was told).
  bool Unload();
  void tell(const QString& text, int lines = 1);
  // Others' changes to the notes shown appear while the person has not typed; the rest is
  // handed to the main window.
  void showOthersChanges();

  frmWiku& m_main;
  QString m_storedNotes;  // the notes as read, in the store's form
  QString m_shownNotes;   // the box's text as it showed them, in the store's form
};
