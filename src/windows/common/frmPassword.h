#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The server password window: asked at the start when the books' server wants a password
// that none of libpq's own sources gave. The typed text is masked and kept in memory only.
class frmPassword : public QDialog {
  Q_OBJECT

 public:
  // SERVER names the server for the person (never with a password in it); LANGUAGE is the
  // language the window speaks ("pt", "uk" or "es").
  frmPassword(const QString& server, const QString& language, QWidget* parent = nullptr);

  // The password typed, or nothing when the person cancelled.
  static std::optional<QString> ask(const QString& server, const QString& language);

  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Command1;  // OK
  QPushButton* Command2;  // Cancel
};
