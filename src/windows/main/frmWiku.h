#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/combo_box.h"
#include "store/book_store.h"

class QLabel;
class QLineEdit;
class QTimer;

// The main window: the reference and contact lists, the fourteen fields and the date label
// that opens the menu. Constructing it runs its Load (opens the database, lays it out, fills
// the lists); closing it runs its Unload (writes back, stores its place, closes the database).
class frmWiku : public QWidget {
  Q_OBJECT

 public:
  // On the program's books, opening its database for the window's life.
  explicit frmWiku(QWidget* parent = nullptr);
  // On BOOKS, opened already by whoever made the window (another connection to a shared
  // book, say); closing the window closes them.
  explicit frmWiku(store::BookStore& books, QWidget* parent = nullptr);
  ~frmWiku() override;

  // The books this window and the windows and commands opened from it work on.
  store::BookStore& books() const { return m_books; }
  // What other people changed since last asked, with what a window opened over this one took
  // meanwhile and handed back with keepOthersChanges, for this window to show once it can.
  store::OthersChanges takeOthersChanges();
  void keepOthersChanges(const store::OthersChanges& changes);

  // The menu window lives above the main window; start-up tells the window how to open it.
  using MenuOpener = std::function<void(frmWiku&)>;
  static void setMenuOpener(MenuOpener opener);
  // Ctrl+F anywhere in the window opens the find window; start-up tells how.
  using FindOpener = std::function<void(frmWiku&)>;
  static void setFindOpener(FindOpener opener);

  // Shows the company REFERENCE with its contact CONTACT (the first contact when CONTACT is
  // empty or unknown), after writing pending edits back as any change of record does. False
  // when the write-back was refused (the edits stay on screen) or the list lacks the company.
  bool showFound(const QString& reference, const QString& contact);

  // The input guard: fields editable only while the lists name existing entries.
  void subComboProtection();

  // The controls, by the names the handlers use.
  platform::ComboBox* Combo1 = nullptr;  // references
  platform::ComboBox* Combo2 = nullptr;  // contacts of the reference in Combo1
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr,
            *Text5 = nullptr, *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr,
            *Text9 = nullptr, *Text10 = nullptr, *Text11 = nullptr, *Text12 = nullptr,
            *Text13 = nullptr, *Text14 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
         *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr,
         *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr,
         *Label17 = nullptr;
  QTimer* Timer1 = nullptr;  // polls Combo1's drop-down while it has the focus
  QTimer* Timer2 = nullptr;  // the same for Combo2

  // Window-level state shared by the window's handlers (and read by the menu's book switch,
  // which relies on blnDirty being clear once the menu has opened).
  qint32 intItem = 0;        // list index and loop counter; no meaning between events
  bool blnDirty = false;     // a field changed since the last write-back
  bool varDropped1 = false;  // Combo1's drop-down as last polled: true = open
  bool blnDropped2 = false;  // Combo2's drop-down as last polled
  bool blnListKeys = false;  // the key being released went down while a list had the focus

  // Lists and record display.
  void subFillReferences();
  void subFillContacts();
  void Combo1_Click();
  void Combo2_Click();

  // Drop-down handling: writes pending edits back and unlocks the list.
  void Combo1_DropDown();
  void Combo2_DropDown();

  // The lists' keyboard commands: F1 help and Ctrl+Delete while closed, Ctrl+Insert adding
  // the typed name while open; releasing Up, Down or Enter moves into the fields.
  void Combo1_KeyDown(int& keyCode, int shift);
  void Combo1_KeyUp(int keyCode, int shift);
  void Combo2_KeyDown(int& keyCode, int shift);
  void Combo2_KeyUp(int keyCode, int shift);

  // The fields' keys: Enter and Down go on, Up goes back, the ends of each group lead into
  // the lists, F1 opens the help. FIELD is the number of Text<FIELD>.
  void Text_KeyDown(int field, int& keyCode);
  void subTextKeys(int& keyCode);

  // Opens the help text of the active language with the desktop's text viewer.
  void subShowHelp();

  // intMainLeft / intMainTop from the per-user settings, the window's place as default.
  void subReadFormPosition();
  // Writes back, stores the window's place and the book, closes the database. Runs once.
  void Unload();
  // Writes the shown record back when blnDirty is set; tells the user when the store refused
  // the write, keeping blnDirty so the next write-back tries again. False when refused.
  bool writeBack();

  // Text1..Text9 (reference data) and Text10..Text14 (contact data), in column order.
  QList<QLineEdit*> referenceFields() const;
  QList<QLineEdit*> contactFields() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Load, split by what it prepares.
  void Load(bool openProgramDatabase);
  void readStoredPlace();
  void createControls();
  void layOutWindow();
  void layOutLabels();
  void layOutFields();
  void layOutLists();
  void connectHandlers();
  void connectKeyHandlers();
  void connectFindKey();

  // One list filler, one record reader and one edit collector serve both lists.
  void fillList(platform::ComboBox* list, QStringList names);
  // SHOWN receives the values read, which the write-back hands on with the edits.
  bool showRecord(const store::RecordKey& key, const QList<QLineEdit*>& fields,
                  QList<std::optional<QString>>& shown);
  QList<store::FieldEdit> editsOf(const QList<QLineEdit*>& fields,
                                  const QList<std::optional<QString>>& shown) const;
  // The write-back of one record, with the choices a shared book may ask for. READ is cleared
  // when the record is gone, so it is not written again.
  int writeRecordBack(const store::RecordKey& key, const QList<QLineEdit*>& fields,
                      QList<std::optional<QString>>& shown, bool& read);
  QList<store::FieldEdit> resolveConflict(const QList<QLineEdit*>& fields,
                                          const store::WriteResult& conflict,
                                          QList<std::optional<QString>>& shown);
  // The caption shown beside FIELD.
  QString captionOf(const QLineEdit* field) const;
  // Fields whose column the book's table lacks (a file made by another tool): they stay empty
  // and locked, and the columns that exist are still stored. Named on standard error.
  void findFieldsWithoutColumn();
  bool hasColumn(const QLineEdit* field) const;
  // Whether the list's text names one of its entries (upper-case comparison).
  bool namesAnEntry(const platform::ComboBox* list);

  // The add and delete commands, one for both lists.
  void addEntry(platform::ComboBox* list);
  void deleteEntry(platform::ComboBox* list);
  void closeDropDown(platform::ComboBox* list);
  // Selects INDEX of LIST and shows what it names, as a selection by the user does.
  void selectEntry(platform::ComboBox* list, int index);
  // A list holding no entry gets its empty one back, and the fields below it are cleared.
  void clearBelow(platform::ComboBox* list);
  // Shows an error message (kind 103, LINES lines, TEXT_WIDTH twips) over the window.
  void showError(const QString& text, int textWidth, int lines = 1);
  // The index of the entry that names TEXT (upper-case comparison), the selected one first.
  int entryNaming(const platform::ComboBox* list, const QString& text) const;

  // Others' changes to a shared book, asked for on a timer.
  void watchOthersChanges();
  void showOthersChanges();
  // Whether a shown field holds a text other than the value read.
  bool hasPendingEdits() const;
  // Fills LIST with NAMES keeping its selected entry and its text; false when the selected
  // entry is not among them.
  bool refillKeepingSelection(platform::ComboBox* list, QStringList names);

  // The lock cycle of a list, the same for both lists.
  void listGotFocus(platform::ComboBox* list, QTimer* timer);
  void listLostFocus(platform::ComboBox* list, QTimer* timer, bool& polledState);
  void listTick(platform::ComboBox* list, bool& polledState, void (frmWiku::*click)());

  // Pointer feedback and links.
  void Label1_MouseMove();
  void Label1_DblClick();
  void openLink(const QString& scheme, const QString& address);

  store::BookStore& m_books;
  QTimer* m_othersTimer = nullptr;
  store::OthersChanges m_othersKept;
  bool m_unloaded = false;
  QList<QLineEdit*> m_fieldsWithoutColumn;
  // Whether the shown reference / contact record was read; one the store refused to read is
  // never written back, so its empty fields cannot wipe it.
  bool m_referenceRead = true;
  bool m_contactRead = true;
  // The values the shown reference / contact record held when it was read.
  QList<std::optional<QString>> m_shownReference;
  QList<std::optional<QString>> m_shownContact;
};
