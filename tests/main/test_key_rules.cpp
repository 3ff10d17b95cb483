// The rules behind the keyboard commands, as tables: the name a list stores for a typed
// text, the entry selected after a delete, and where each key takes the focus from a field.
#include <QTest>

#include "platform/key_codes.h"
#include "store/name_rules.h"
#include "windows/main/list_rules.h"
#include "windows/main/navigation.h"

using navigation::Move;
// QFETCH and addColumn carry values as QVariant, so Move has to be a declared metatype, and the
// macro must stand outside any namespace.
Q_DECLARE_METATYPE(navigation::Move)

namespace {

const QString kEmoji = QStringLiteral("\U0001F600");  // two UTF-16 units, one character
const QString kAcute = QStringLiteral("\u0301");      // combining mark

}  // namespace

class TestKeyRules : public QObject {
  Q_OBJECT

 private slots:
  void newName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("stored");
    QTest::newRow("short") << "Alpha" << 100 << "Alpha";
    QTest::newRow("120 characters") << QString(120, 'r') << 100 << QString(100, 'r');
    QTest::newRow("60 for a contact") << QString(60, 'c') << 50 << QString(50, 'c');
    QTest::newRow("trailing blanks") << "beta  " << 100 << "beta";
    QTest::newRow("leading blanks stay") << "  beta " << 100 << "  beta";
    QTest::newRow("blanks only") << "   " << 100 << "";
    QTest::newRow("empty") << "" << 100 << "";
    // The cut comes before the trimming: 98 letters and two blanks fill the 100, the b falls away,
    // and then the blanks left at the end are dropped, leaving 98.
    QTest::newRow("blanks before the cut") << QString(98, 'a') + "  b" << 100 << QString(98, 'a');
    // 99 letters and the emoji are 100 characters but 101 UTF-16 units. A cut counted in QString
    // units would leave half of the surrogate pair.
    QTest::newRow("emoji at the cut is kept whole")
        << QString(99, 'a') + kEmoji + "b" << 100 << QString(99, 'a') + kEmoji;
    QTest::newRow("emoji after the cut is left out")
        << QString(100, 'a') + kEmoji << 100 << QString(100, 'a');
    // The mark is a code point of its own but belongs to the fiftieth letter, so 51 code points
    // are stored as 50 characters and only the z is lost.
    QTest::newRow("accent after the cut stays with its letter")
        << QString(50, 'e') + kAcute + "z" << 50 << QString(50, 'e') + kAcute;
    QTest::newRow("precomposed letter counts once")
        << QString(49, 'x') + QStringLiteral("éz") << 50 << QString(49, 'x') + QStringLiteral("é");
    // 60 emoji take 120 units; 50 of them stay, which is 100 units. A limit in units would keep
    // only 25.
    QTest::newRow("emoji names count their characters")
        << kEmoji.repeated(60) << 50 << kEmoji.repeated(50);
  }
  void newName() {
    QFETCH(QString, typed);
    QFETCH(int, length);
    QFETCH(QString, stored);
    QCOMPARE(store::newName(typed, length), stored);
  }

  void indexAfterDelete_data() {
    QTest::addColumn<int>("remaining");
    // The index the entry had before it was deleted, while remaining is the count afterwards.
    // Deleting index 2 of three gives removed 2 and remaining 2; nothing has moved into that
    // place, so the choice falls back to index 1.
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selected");
    QTest::newRow("first: the one that followed") << 2 << 0 << 0;
    QTest::newRow("middle: the one that followed") << 3 << 1 << 1;
    QTest::newRow("last: the one before") << 2 << 2 << 1;
    QTest::newRow("only: none") << 0 << 0 << -1;
  }
  void indexAfterDelete() {
    QFETCH(int, remaining);
    QFETCH(int, removed);
    QFETCH(int, selected);
    QCOMPARE(listrules::indexAfterDelete(remaining, removed), selected);
  }

  // Each row: a field and, with a reference shown and without, where Up and Down go (Enter
  // always goes where Down goes; other keys always stay).
  void fieldMoves_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<Move>("upShown");
    QTest::addColumn<Move>("downShown");
    QTest::addColumn<Move>("upHidden");
    QTest::addColumn<Move>("downHidden");
    const Move stay = Move::Stay, next = Move::Next, back = Move::Previous,
               refs = Move::ReferenceList, contacts = Move::ContactList;
    QTest::newRow("Text1") << 1 << refs << next << refs << stay;
    for (int field = 2; field <= 8; ++field)
      QTest::addRow("Text%d", field) << field << back << next << stay << stay;
    // Text9 and Text14 end their groups: Down leads on to a list even with no reference shown, as
    // does Up from Text1 and Text10. Moves between two fields need a reference.
    QTest::newRow("Text9") << 9 << back << contacts << stay << contacts;
    QTest::newRow("Text10") << 10 << contacts << next << contacts << stay;
    for (int field = 11; field <= 13; ++field)
      QTest::addRow("Text%d", field) << field << back << next << stay << stay;
    QTest::newRow("Text14") << 14 << back << refs << stay << refs;
  }
  void fieldMoves() {
    QFETCH(int, field);
    QFETCH(Move, upShown);
    QFETCH(Move, downShown);
    QFETCH(Move, upHidden);
    QFETCH(Move, downHidden);
    using namespace platform;
    QCOMPARE(navigation::fieldMove(field, vk::Up, true), upShown);
    QCOMPARE(navigation::fieldMove(field, vk::Down, true), downShown);
    QCOMPARE(navigation::fieldMove(field, vk::Enter, true), downShown);
    QCOMPARE(navigation::fieldMove(field, vk::Up, false), upHidden);
    QCOMPARE(navigation::fieldMove(field, vk::Down, false), downHidden);
    QCOMPARE(navigation::fieldMove(field, vk::Enter, false), downHidden);
    // Checked with a reference shown, so that Stay comes from the key itself and not from the
    // missing reference.
    for (int other : {vk::F1, vk::Left, vk::Home, int('A'), 3})
      QCOMPARE(navigation::fieldMove(field, other, true), Move::Stay);
  }
};

QTEST_MAIN(TestKeyRules)
#include "test_key_rules.moc"
