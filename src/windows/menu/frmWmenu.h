#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;
class frmWiku;

// The menu window: eight entries whose double-click runs a command, an OK button that closes
// it, and the highlight that follows the pointer. Shown modally above the main window;
// constructing it runs its Load, and every way out (OK or a command) unloads it.
class frmWmenu : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kEntryCount = 8;

  explicit frmWmenu(frmWiku& main);

  // Background of every entry back to the normal grey.
  void subMenuReset();
  // Closes the window and ends its modal showing; the caller destroys it.
  void subUnload();

  // What the commands use of the window besides its unloading.
  frmWiku& mainWindow() const { return m_main; }
  // The hidden holder of the picture a printout draws.
  QLabel* Picture1() const { return m_picture1; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  // Neither Escape nor a close request of the window manager closes the menu.
  void reject() override;

 private:
  void subLayout();
  void subWatchControls();
  // The highlight rules, by where the pointer is.
  void subEntryMouseMove(int index);
  void subSurfaceMouseMove(int xTwips, int yTwips);
  int entryIndexOf(const QObject* watched) const;

  frmWiku& m_main;
  std::array<QLabel*, kEntryCount> m_entries{};
  QPushButton* m_command1 = nullptr;
  QLabel* m_picture1 = nullptr;
  QLabel* m_picture2 = nullptr;
};
