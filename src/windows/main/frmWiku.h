#pragma once

#include <QWidget>
#include <functional>

// The main window: the reference and contact lists, the fourteen fields and the date label
// that opens the menu. Constructing it runs its Load (opens the database, lays it out, fills
// the lists); closing it runs its Unload (writes back, stores its place, closes the database).
class frmWiku : public QWidget {
  Q_OBJECT

 public:
  explicit frmWiku(QWidget* parent = nullptr);
  ~frmWiku() override;

  // The menu window lives above the main window; start-up tells the window how to open it.
  using MenuOpener = std::function<void(frmWiku&)>;
  static void setMenuOpener(MenuOpener opener);

  // The input guard: fields editable only while the lists name existing entries.
  void subComboProtection();
};
