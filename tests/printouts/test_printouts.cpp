// The full-record printout and the postal listing: what they ask of the printer (recorded),
// and both commands run from the real menu over a real main window and database file.
#include <QLabel>
#include <QtTest>
#include <memory>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "output/full_record_printout.h"
#include "output/postal_listing_printout.h"
#include "platform/icons.h"
#include "support/engine_books.h"
#include "support/message_box_answerer.h"
#include "support/printer_recorder.h"
#include "support/program_folder.h"
#include "windows/common/frmMsgBox.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"

using testsupport::PrinterCall;
using testsupport::PrinterRecorder;

namespace {

// The calls as text.
QStringList described(const QList<PrinterCall>& calls) {
  // As text, a whole recording can be compared with a written list in one check, and a mismatch
  // shows readable calls.
  QStringList lines;
  for (const PrinterCall& call : calls) lines << call.toString();
  return lines;
}

// Each field's text carries its position, f1 for fields[0] up to f9 for fields[8], so a swapped
// pair shows in the recorded calls. There are no contacts; tests that need them add their own.
output::FullRecord sampleRecord() {
  output::FullRecord record;
  record.source = "clientes";
  record.credit = "Made by the maker";
  record.emblem = platform::iconPixmap(101);
  record.dateCaption = "16.Dec.2026";
  record.name = "Acme";
  for (int i = 0; i < 9; ++i) record.fields[i] = QString("f%1").arg(i + 1);
  return record;
}

// Fills the first values and leaves the rest empty: contact("A", 2) holds "A v1" and "A v2". The
// count must not exceed the number of values a contact has; the tests go up to 5.
output::ContactValues contact(const QString& name, int filled) {
  output::ContactValues values{name, {}};
  for (int i = 0; i < filled; ++i) values.values[i] = QString("%1 v%2").arg(name).arg(i + 1);
  return values;
}

// The top edges of the contacts' frames, as "page:y". A frame's first stroke is its top
// edge, drawn left to right; the first two such frames are the name box and the data box.
QStringList frameTops(const PrinterRecorder& printer) {
  QStringList frames;
  // A bottom edge is drawn back from 9450 to 2000 and so fails the test on its starting x, and the
  // header's frame starts at 750. Only top edges pass.
  for (const PrinterCall& call : printer.calls)
    if (call.operation == "line" && call.x == 2000 && call.x2 == 9450 && call.y == call.y2)
      frames << QString("%1:%2").arg(call.page).arg(call.y);
  return frames.mid(2);
}

// Each block's first line: "page:x,y name".
QStringList blockStarts(const PrinterRecorder& printer) {
  // Relies on each address printing five texts, empty ones included. A block with more or fewer
  // would shift the start of all the blocks after it.
  QStringList starts;
  const QList<PrinterCall> texts = printer.texts();
  for (qsizetype i = 0; i < texts.size(); i += 5)
    starts << QString("%1:%2,%3 %4")
                  .arg(texts[i].page)
                  .arg(texts[i].x)
                  .arg(texts[i].y)
                  .arg(texts[i].text);
  return starts;
}

// Names are padded to three digits, C001 and so on, which tells their place in the grid. With
// neither box nor post office they are all printed as street blocks.
QList<output::PostalAddress> customers(int count) {
  QList<output::PostalAddress> addresses;
  for (int i = 1; i <= count; ++i)
    addresses.append({QString("C%1").arg(i, 3, 10, QChar('0')), "street", "", "", "", "", ""});
  return addresses;
}

}  // namespace

// The drawing tests hand the recorder to the print functions. The menu tests never pass it on, yet
// find the commands' calls in it: while it exists, it stands in for the program's printer.
class TestPrintouts : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  // The full record, drawn.
  void fullRecordFirstPage();
  void contactFrames_data();
  void contactFrames();
  void longValuesStayInTheirFrame();
  void printerFailureStopsTheRecord_data();
  void printerFailureStopsTheRecord();

  // The postal listing, drawn.
  void listingGrid_data();
  void listingGrid();
  void listingBlocks_data();
  void listingBlocks();
  void longLinesStayInTheirColumn();
  void emptyListingPrintsNothing();

  // Both commands from the real menu.
  void fullRecordFromMenu_data();
  void fullRecordFromMenu();
  void postalListingFromMenu_data();
  void postalListingFromMenu();
  void printerErrorMessage_data();
  void printerErrorMessage();

 private:
  void openMenu();

  // Declared in order of dependence, since members are destroyed in reverse: the menu goes before
  // the window it refers to, the window before its books, and the recorder last.
  std::unique_ptr<PrinterRecorder> m_printer;
  std::unique_ptr<testsupport::ProgramFolder> m_folder;
  // The books of the tests that read them through the window, on either engine.
  std::unique_ptr<testsupport::EngineBooks> m_books;
  std::unique_ptr<frmWiku> m_main;
  std::unique_ptr<frmWmenu> m_menu;
};

void TestPrintouts::init() {
  // Made anew for each test, so that neither recorded calls nor a failure asked for by one test
  // reach the next.
  m_printer = std::make_unique<PrinterRecorder>();
  catalogue::fillCatalogue("uk", "");
}

// The menu holds a reference to the main window and must go first; the windows go before the
// folder or books they were opened over. The recorder stays until nothing is left that could
// print.
void TestPrintouts::cleanup() {
  m_menu.reset();
  m_main.reset();
  m_folder.reset();
  m_books.reset();
  m_printer.reset();
  // postalListingFromMenu changes the default locale. It is put back here and not at that test's
  // end, which a failed check would never reach.
  QLocale::setDefault(QLocale::system());
}

// The books or the folder must be filled before this call, since the main window shows their
// content as soon as it is open.
void TestPrintouts::openMenu() {
  m_main = std::make_unique<frmWiku>();
  m_main->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
  m_menu = std::make_unique<frmWmenu>(*m_main);
  m_menu->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_menu.get()));
}

void TestPrintouts::fullRecordFirstPage() {
  output::FullRecord record = sampleRecord();
  record.fields[6] = "";               // an empty field prints its caption alone
  record.contacts = {contact("", 0)};  // only the empty placeholder: no contact frame
  QCOMPARE(output::printFullRecord(*m_printer, record), 0);

  const QString sans = "Liberation Sans 8";
  // The settings lead because a page that has begun refuses them; then come the frames, the emblem
  // and the texts. The texts do not follow the order of the fields: the box, f5, is printed above
  // the post office, f4, and the distance, f9, above the tax number, f8.
  const QStringList expected{"PaperSize 9",
                             "ColorMode 1",
                             "PrintQuality -3",
                             "line 750,750 10700,750",
                             "line 10700,750 10700,2000",
                             "line 10700,2000 750,2000",
                             "line 750,2000 750,750",
                             "line 2000,2150 9450,2150",
                             "line 9450,2150 9450,2700",
                             "line 9450,2700 2000,2700",
                             "line 2000,2700 2000,2150",
                             "line 2000,2850 9450,2850",
                             "line 9450,2850 9450,5450",
                             "line 9450,5450 2000,5450",
                             "line 2000,5450 2000,2850",
                             "picture 1000,1000 480x480",
                             "text 1550,1000 Open Sans Condensed 18 bold \"wiKu\"",
                             "text 2500,1250 " + sans + " \"Made by the maker\"",
                             "text 1250,1500 Liberation Sans 10 \"From Database Customers\"",
                             "text 9500,1500 " + sans + " \"16.Dec.2026\"",
                             "text 2500,2325 " + sans + " \"Acme\"",
                             "text 2500,3000 " + sans + " \"Street address\"",
                             "text 3750,3000 " + sans + " \"f1\"",
                             "text 2500,3250 " + sans + " \"Address\"",
                             "text 3750,3250 " + sans + " \"f2\"",
                             "text 2500,3500 " + sans + " \"City code\"",
                             "text 3750,3500 " + sans + " \"f3\"",
                             "text 2500,3750 " + sans + " \"  Po Box\"",
                             "text 3750,3750 " + sans + " \"f5\"",
                             "text 2500,4000 " + sans + " \"Post office\"",
                             "text 3750,4000 " + sans + " \"f4\"",
                             "text 2500,4250 " + sans + " \"Country\"",
                             "text 3750,4250 " + sans + " \"f6\"",
                             "text 2500,4600 " + sans + " \"Website\"",
                             "text 3750,4600 " + sans + " \"\"",
                             "text 2500,4850 " + sans + " \"Distance \"",
                             "text 3750,4850 " + sans + " \"f9\"",
                             "text 2500,5100 " + sans + " \"Tax number\"",
                             "text 3750,5100 " + sans + " \"f8\"",
                             "EndDoc"};
  QCOMPARE(described(m_printer->calls), expected);
  // The closing EndDoc does not add a page.
  QCOMPARE(m_printer->pages(), 1);
}

void TestPrintouts::contactFrames_data() {
  QTest::addColumn<QList<output::ContactValues>>("contacts");
  QTest::addColumn<QStringList>("frames");  // page:top of each contact frame

  // The first line is 100 under the frame's top, each value 250 further, the frame closes 300
  // under the last line and the next begins 200 lower. With one value that is 100 + 250 + 300 +
  // 200 = 850; without values it is 600.
  QTest::newRow("two lines each: 850 apart")
      << QList{contact("A", 1), contact("B", 1), contact("C", 1)}
      << QStringList{"1:5650", "1:6500", "1:7350"};
  // 11 contacts with 3 values in all put the 12th's first line at 13100: the page ends.
  QList<output::ContactValues> breaking{contact("A", 3)};
  // A takes 600 + 3 * 250 = 1350, so N0 starts at 7000. Ten frames of 600 bring Low to 13000 and
  // its first line to 13100. Low is still drawn there; only Next moves to page 2, at 700.
  for (int i = 0; i < 10; ++i) breaking << contact(QString("N%1").arg(i), 0);
  breaking << contact("Low", 0) << contact("Next", 0);
  QTest::newRow("first line at 13100 ends the page")
      << breaking
      << QStringList{"1:5650",  "1:7000",  "1:7600",  "1:8200",  "1:8800",  "1:9400", "1:10000",
                     "1:10600", "1:11200", "1:11800", "1:12400", "1:13000", "2:700"};
  // 8 contacts with 10 values in all put the 9th's first line at 13050: no break.
  QList<output::ContactValues> staying{contact("A", 5), contact("B", 5)};
  // A and B take 1850 each, which puts N0 at 9350 and, six frames of 600 later, Low at 12950. Its
  // first line is at 13050, one step short of the limit, so Next follows on the same page at
  // 13550.
  for (int i = 0; i < 6; ++i) staying << contact(QString("N%1").arg(i), 0);
  staying << contact("Low", 0) << contact("Next", 0);
  QTest::newRow("first line at 13050 stays")
      << staying << QStringList{"1:5650",  "1:7500",  "1:9350",  "1:9950",  "1:10550",
                                "1:11150", "1:11750", "1:12350", "1:12950", "1:13550"};
}

void TestPrintouts::contactFrames() {
  QFETCH(QList<output::ContactValues>, contacts);
  QFETCH(QStringList, frames);
  output::FullRecord record = sampleRecord();
  record.contacts = contacts;
  QCOMPARE(output::printFullRecord(*m_printer, record), 0);
  QCOMPARE(frameTops(*m_printer), frames);
  // The last frame's prefix tells how many pages the row expects.
  QCOMPARE(m_printer->pages(), frames.last().startsWith("2:") ? 2 : 1);

  // The contact's name and each filled value, 250 apart; empty values take no line; the
  // frame closes 300 under the last line.
  const QList<PrinterCall> texts = m_printer->texts();
  // The header and data texts come before the contacts, so the first "Contacts" caption marks
  // where they begin. The texts after it are read by position: the name, then the caption of the
  // first value.
  const auto first = std::find_if(texts.begin(), texts.end(),
                                  [](const PrinterCall& call) { return call.text == "Contacts"; });
  QVERIFY(first != texts.end());
  QCOMPARE(first->y, 5750);
  QCOMPARE((first + 1)->text, contacts[0].name);
  QCOMPARE((first + 1)->x, 3750);
  // An empty first value prints neither caption nor text, and the text after the name would then
  // belong to something else.
  if (!contacts[0].values[0].isEmpty()) {
    QCOMPARE((first + 2)->text, QString("Phone"));
    QCOMPARE((first + 2)->y, 6000);
  }
}

void TestPrintouts::longValuesStayInTheirFrame() {
  output::FullRecord record = sampleRecord();
  // Each of these texts is wider than the space it gets. They differ in their first four
  // characters, which is how the list of cuts below tells them apart.
  record.name = QString(100, QChar('W'));
  record.fields[0] = QString("Rua ") + QString(46, QChar(0x0174));  // Ŵ: wide and accented
  // W and a combining circumflex: cut between whole letters only.
  record.fields[1] = QString("W\u0302").repeated(40);
  record.credit = QString(120, QChar('M'));
  // The five values begin with the contact's long name, so name and values all run past the frame
  // if they are not cut.
  record.contacts = {contact(QString(50, QChar('X')), 5)};
  QCOMPARE(output::printFullRecord(*m_printer, record), 0);

  QStringList cut;
  for (const PrinterCall& call : m_printer->texts()) {
    // 2150 is the top of the name box; whatever is printed above it belongs to the header with its
    // wider frame.
    const int right = call.y < 2150 ? 10700 : 9450;  // the header's frame, else the boxes'
    // TextWidth measures in the printer's current font, so the font of the recorded call is set
    // again first. Without this each text would be measured in whatever font was set last.
    m_printer->setFontName(call.family.startsWith("Open") ? "impact" : "arial");
    m_printer->setFontSize(call.points);
    QVERIFY2(call.x + m_printer->TextWidth(call.text) <= right, qPrintable(call.toString()));
    // A text that begins one of the long values without being the whole of it was cut. The minimum
    // length keeps out short texts, above all the empty one, with which every string begins.
    for (const QString& value : {record.name, record.fields[0], record.fields[1], record.credit})
      if (call.text != value && value.startsWith(call.text) && call.text.size() > 10)
        cut << value.left(4);
    // At 3250 stand the caption "Address" and the value of fields[1]; the W picks the value. Each
    // of its letters is two characters, W and its circumflex, so an odd length would mean that a
    // letter lost its accent.
    if (call.text.startsWith(QChar('W')) && call.y == 3250) QCOMPARE(call.text.size() % 2, 0);
  }
  // Cut where the frame ends, not left out.
  QCOMPARE(cut, (QStringList{"MMMM", "WWWW", "Rua ", QString("W\u0302").repeated(2)}));
}

// Three points of failure: before anything is drawn, in the middle and at the end. The fifth line
// is refused after 3 settings and the 4 lines of the header's frame, hence 7 calls. -1 leaves the
// number unchecked.
void TestPrintouts::printerFailureStopsTheRecord_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("callsBefore");  // what was drawn before the failure
  QTest::newRow("no printer at the first setting") << "PaperSize" << 1 << 484 << 0;
  QTest::newRow("the page refuses a line") << "line" << 5 << 482 << 7;
  QTest::newRow("the job cannot be ended") << "EndDoc" << 1 << 482 << -1;
}

void TestPrintouts::printerFailureStopsTheRecord() {
  QFETCH(QString, operation);
  QFETCH(int, count);
  QFETCH(int, code);
  QFETCH(int, callsBefore);
  output::FullRecord record = sampleRecord();
  record.contacts = {contact("A", 2), contact("B", 2)};
  // The count says which call of that kind fails: with "line" and 5, four lines are accepted
  // first.
  m_printer->failOn(operation, code, count);
  QCOMPARE(output::printFullRecord(*m_printer, record), code);
  if (callsBefore >= 0) QCOMPARE(m_printer->calls.size(), callsBefore);
  // A refused call is not recorded, so this also holds for the row in which EndDoc itself fails.
  // In the other rows it shows that the job was not ended after the failure.
  QVERIFY(!described(m_printer->calls).contains("EndDoc"));
  // printFullRecord leaves the failure standing on the printer. Abandoning the job is up to the
  // caller, as printerErrorMessage checks for the menu.
  QCOMPARE(m_printer->failure(), code);
}

// Two columns, at 500 and 6500, and rows 1300 apart, filled from left to right. C004 is second in
// the second row, 750 + 1300 = 2050; C024 ends the twelfth row at 750 + 11 * 1300 = 15050, and
// C025 starts again at the top of page 2.
void TestPrintouts::listingGrid_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("some");  // some of the blocks' first lines
  QTest::addColumn<int>("pages");
  QTest::newRow("3 customers") << 3
                               << QStringList{"1:500,750 C001", "1:6500,750 C002",
                                              "1:500,2050 C003"}
                               << 1;
  QTest::newRow("24 fill one page")
      << 24 << QStringList{"1:500,750 C001", "1:6500,2050 C004", "1:6500,15050 C024"} << 1;
  QTest::newRow("25 make two pages")
      << 25 << QStringList{"1:500,15050 C023", "1:6500,15050 C024", "2:500,750 C025"} << 2;
}

void TestPrintouts::listingGrid() {
  QFETCH(int, count);
  QFETCH(QStringList, some);
  QFETCH(int, pages);
  QCOMPARE(output::printPostalListing(*m_printer, customers(count)), 0);
  const QStringList starts = blockStarts(*m_printer);
  // One start for each customer: none is lost or printed twice at the page break, and all the
  // blocks have their five lines.
  QCOMPARE(starts.size(), count);
  for (const QString& start : some) QVERIFY2(starts.contains(start), qPrintable(start));
  QCOMPARE(m_printer->pages(), pages);
  QCOMPARE(described(m_printer->calls).mid(0, 3),
           (QStringList{"PaperSize 9", "ColorMode 1", "PrintQuality -3"}));
  QCOMPARE(m_printer->calls.last().operation, QString("EndDoc"));
  for (const PrinterCall& text : m_printer->texts()) {
    QCOMPARE(text.family, QString("Liberation Sans"));
    QCOMPARE(text.points, 8.0);
  }
}

// The box block needs both a box and a post office; with either one missing the street block is
// printed, without the box or the post office. Both kinds have five lines, which is why the box
// block ends with an empty one.
void TestPrintouts::listingBlocks_data() {
  QTest::addColumn<output::PostalAddress>("address");
  QTest::addColumn<QStringList>("lines");
  // name, street, locality, postCode, postOffice, poBox, country
  QTest::newRow("box and post office: the box block")
      << output::PostalAddress{"Ana", "Rua 1", "Sé", "4000", "Porto", "12", "Portugal"}
      << QStringList{"Ana", "  Po Box 12", "Porto", "Portugal", ""};
  QTest::newRow("box without post office: the street block")
      << output::PostalAddress{"Ana", "Rua 1", "Sé", "4000", "", "12", "Portugal"}
      << QStringList{"Ana", "Rua 1", "Sé", "4000", "Portugal"};
  QTest::newRow("post office without box: the street block")
      << output::PostalAddress{"Ana", "Rua 1", "Sé", "4000", "Porto", "", "Portugal"}
      << QStringList{"Ana", "Rua 1", "Sé", "4000", "Portugal"};
  QTest::newRow("empty street keeps its line")
      << output::PostalAddress{"Ana", "", "Sé", "4000", "", "", "Portugal"}
      << QStringList{"Ana", "", "Sé", "4000", "Portugal"};
}

void TestPrintouts::listingBlocks() {
  QFETCH(output::PostalAddress, address);
  QFETCH(QStringList, lines);
  QCOMPARE(output::printPostalListing(*m_printer, {address}), 0);
  const QList<PrinterCall> texts = m_printer->texts();
  QStringList printed;
  // The listing's font is set again, so that TextHeight gives the line height the blocks were
  // drawn with.
  m_printer->setFontName("arial");
  m_printer->setFontSize(8);
  const int lineHeight = qRound(m_printer->TextHeight());
  // With rows 1300 apart, a line must stay under 260 twips, or the fifth would run into the next
  // row. Over 160 it also leaves some space between lines of 8 points.
  QVERIFY(lineHeight > 160 && 5 * lineHeight < 1300);  // five lines fit the row
  for (qsizetype i = 0; i < texts.size(); ++i) {
    printed << texts[i].text;
    QCOMPARE(texts[i].x, 500);
    // Empty lines are recorded too, so a text's index is its line in the block: the third line is
    // at 750 + 2 * lineHeight even when the street is empty.
    QCOMPARE(texts[i].y, 750 + int(i) * lineHeight);
  }
  QCOMPARE(printed, lines);
}

void TestPrintouts::longLinesStayInTheirColumn() {
  const QString longName = QString(100, QChar('W'));
  // Two addresses, so that each column gets a name that is too long; the first also has a street
  // that is too wide.
  const QList<output::PostalAddress> addresses{{longName, QString(50, 'M'), "", "", "", "", ""},
                                               {longName, "", "", "", "", "", ""}};
  QCOMPARE(output::printPostalListing(*m_printer, addresses), 0);
  m_printer->setFontName("arial");
  m_printer->setFontSize(8);
  for (const PrinterCall& call : m_printer->texts()) {
    // A text on the left must end before the right column starts at 6500; one on the right may go
    // on to the edge of the printable area.
    const int right = call.x == 500 ? 6500 : m_printer->ScaleWidth();
    QVERIFY2(call.x + m_printer->TextWidth(call.text) <= right, qPrintable(call.toString()));
    // The names are at 750. More than 20 letters must remain, so a name that is dropped or cut far
    // too short does not pass.
    if (call.y == 750) QVERIFY(call.text.size() > 20);
  }
}

// The settings and EndDoc still go through, but no page is begun, so an empty listing is a success
// that puts nothing on paper.
void TestPrintouts::emptyListingPrintsNothing() {
  QCOMPARE(output::printPostalListing(*m_printer, {}), 0);
  QCOMPARE(described(m_printer->calls),
           (QStringList{"PaperSize 9", "ColorMode 1", "PrintQuality -3", "EndDoc"}));
  QCOMPARE(m_printer->pages(), 0);
}

void TestPrintouts::fullRecordFromMenu_data() {
  // The same books and the same expectations for both engines: the printout must not depend on
  // where the data is kept.
  QTest::addColumn<QString>("engine");
  QTest::newRow("file") << "file";
  QTest::newRow("server") << "server";
}

void TestPrintouts::fullRecordFromMenu() {
  QFETCH(QString, engine);
  if (engine == "server") WIKU_REQUIRE_TEST_SERVER();
  m_books = std::make_unique<testsupport::EngineBooks>(engine, "uk");
  m_books->setSettings(2000, 1500, "clientes");
  m_books->addReference("clientes", "Ângela Lda", {"Rua Açores 5", "Sé", "4000-123"});
  // Zé is added before Ana, yet Ana is expected first, so the order of entry does not decide. Zé's
  // second value is empty, to show that the third moves up into its line.
  m_books->addContact("clientes", "Ângela Lda", "Zé", {"22 111", "", "91 222"});
  m_books->addContact("clientes", "Ângela Lda", "Ana", {});
  openMenu();
  // The printout is of the reference shown in the main window, so the right one must be selected
  // before the menu is used.
  QCOMPARE(m_main->Combo1->currentText(), QString("Ângela Lda"));

  QTest::mouseDClick(m_menu->findChild<QLabel*>("Label4"), Qt::LeftButton);
  QVERIFY(!m_menu->isVisible());
  QStringList texts;
  for (const PrinterCall& call : m_printer->texts())
    texts << QString("%1,%2 %3").arg(call.x).arg(call.y).arg(call.text);
  QVERIFY(texts.contains("2500,2325 Ângela Lda"));
  QVERIFY(texts.contains("3750,3000 Rua Açores 5"));
  // The printed date is the text of the window's own label, so the test does not depend on the day
  // it runs.
  QVERIFY(texts.contains("9500,1500 " + m_main->Label1->text()));
  // Contacts in list order, each with its filled values only.
  const QStringList contacts = texts.mid(texts.indexOf("2500,5750 Contacts"));
  QCOMPARE(contacts, (QStringList{"2500,5750 Contacts", "3750,5750 Ana", "2500,6350 Contacts",
                                  "3750,6350 Zé", "2500,6600 Phone", "3750,6600 22 111",
                                  "2500,6850 Mobile", "3750,6850 91 222"}));
  QVERIFY(described(m_printer->calls).contains("picture 1000,1000 480x480"));
  QCOMPARE(m_printer->calls.last().operation, QString("EndDoc"));
}

void TestPrintouts::postalListingFromMenu_data() {
  QTest::addColumn<QString>("engine");
  QTest::addColumn<QString>("source");
  // The listing is always of the customers. Each engine runs once with the suppliers active, and
  // the same blocks are expected.
  for (const char* engine : {"file", "server"}) {
    QTest::addRow("%s, customers active", engine) << engine << "clientes";
    QTest::addRow("%s, suppliers active", engine) << engine << "fornecedores";
  }
}

void TestPrintouts::postalListingFromMenu() {
  QFETCH(QString, engine);
  QFETCH(QString, source);
  if (engine == "server") WIKU_REQUIRE_TEST_SERVER();
  // Names in the order of the user's language, as the store sorts them.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  m_books = std::make_unique<testsupport::EngineBooks>(engine, "pt");
  // Replaces the catalogue that init filled, since the box caption is expected in Portuguese.
  catalogue::fillCatalogue("pt", "");
  m_books->setSettings(0, 0, source);
  m_books->addReference("clientes", "Zeca", {"Rua Z", "", "", "Porto", "77"});
  m_books->addReference("clientes", "Álvaro", {"Rua A", "Sé", "4000"});
  m_books->addReference("clientes", "bento", {"Rua B"});
  // Must not appear in the listing, not even when the suppliers are the active source.
  m_books->addReference("fornecedores", "Fornecedor", {"Rua F"});
  // A name without its RefData row is left out.
  m_books->exec(m_books->isServer()
                    ? "INSERT INTO clientesRef (ref, refkey) VALUES ('Sem dados', 'SEM DADOS')"
                    : "INSERT INTO clientesRef (ref) VALUES ('Sem dados')");
  openMenu();

  QTest::mouseDClick(m_menu->findChild<QLabel*>("Label6"), Qt::LeftButton);
  QVERIFY(!m_menu->isVisible());
  QCOMPARE(blockStarts(*m_printer),
           (QStringList{"1:500,750 Álvaro", "1:6500,750 bento", "1:500,2050 Zeca"}));
  const QList<PrinterCall> texts = m_printer->texts();
  // Zeca's is the third block, so his texts start at index 2 * 5 = 10 and the box line comes right
  // after the name.
  QCOMPARE(texts[11].text, QString("Apartado 77"));
  QCOMPARE(m_printer->pages(), 1);
}

// Entry 4 is the full record and 6 the postal listing. Each is refused once at its first setting
// and once later in the job, and the user must see the same message in all four cases.
void TestPrintouts::printerErrorMessage_data() {
  QTest::addColumn<int>("entry");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<int>("code");
  QTest::newRow("record, no printer") << 4 << "PaperSize" << 484;
  QTest::newRow("record, job refused at its end") << 4 << "EndDoc" << 482;
  QTest::newRow("listing, no printer") << 6 << "PaperSize" << 484;
  QTest::newRow("listing, page refused") << 6 << "text" << 482;
}

// Main window 5655 x 6300 at (1000, 2000): the box 4500 x 1822 at left 1578 (1577.5 to the
// even neighbour) and top 4239.
void TestPrintouts::printerErrorMessage() {
  QFETCH(int, entry);
  QFETCH(QString, operation);
  QFETCH(int, code);
  m_folder = std::make_unique<testsupport::ProgramFolder>("uk");
  m_folder->setSettings(1000, 2000, "clientes");
  m_folder->addReference("clientes", "Acme", {"Rua"});
  openMenu();
  // Asked for only after the windows are open, so the failure meets the menu's command and nothing
  // before it.
  m_printer->failOn(operation, code);

  // The message box comes up inside the double-click below, which does not return until it is
  // answered, so the answerer must be ready beforehand.
  testsupport::MessageBoxAnswerer answerer;
  bool menuGone = false;
  // Looks at the menu while the message is up. Looking after the double-click could not tell which
  // of the two was closed first.
  answerer.setNextAction([&](frmMsgBox&) { menuGone = !m_menu->isVisible(); });
  QTest::mouseDClick(m_menu->findChild<QLabel*>(QString("Label%1").arg(entry)), Qt::LeftButton);
  QCOMPARE(answerer.kinds, QStringList{"103"});
  QCOMPARE(answerer.texts, QStringList{"Hardware error in your printer machine."});
  QVERIFY(menuGone);  // closed before the message shows
  QCOMPARE(modMsgBox::intMsgWidth, qint16(4500));
  QCOMPARE(modMsgBox::intMsgHeight, qint16(1822));
  QCOMPARE(modMsgBox::intMsgLeft, qint16(1578));
  QCOMPARE(modMsgBox::intMsgTop, qint16(4239));
  QCOMPARE(modMsgBox::intMsgButtonTop, qint16(722));
  QCOMPARE(modMsgBox::intMsgButtonLeft, qint16(1950));
  // The job is abandoned, never ended as if printed; the printer is ready for the next.
  QCOMPARE(m_printer->calls.last().operation, QString("KillDoc"));
  QVERIFY(!described(m_printer->calls).contains("EndDoc"));
  QCOMPARE(m_printer->failure(), 0);
}

QTEST_MAIN(TestPrintouts)
#include "test_printouts.moc"
