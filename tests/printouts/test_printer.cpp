// The installation's printer: printouts written into a real PDF and read back with poppler's
// tools, the failures of each kind of target, and the fonts the printouts are drawn with.
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/catalogue.h"
#include "output/full_record_printout.h"
#include "output/postal_listing_printout.h"
#include "platform/icons.h"
#include "platform/printer.h"
#include "platform/printer_fonts.h"
#include "support/program_folder.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"

namespace {

// Used in both directions: pointsX and pointsY add it, and the paper check of postalListingIntoPdf
// takes it off the page height. All the expected positions move with it.
constexpr double kMarginPoints = 12;  // the PDF's printable area starts 1/6 inch in

// One word as pdftotext reports it. Pages count from 1; the box is in points from the page's top
// left corner, with y growing downwards, so yMin is the top edge.
struct Word {
  int page;
  double xMin, yMin, xMax, yMax;
  QString text;
};

// Twips of the printable area to points of the page.
double pointsX(int twips) {
  // A twip is a twentieth of a point: x = 500 gives 25 + 12 = 37 points.
  return twips / 20.0 + kMarginPoints;
}
double pointsY(int twips) {
  return twips / 20.0 + kMarginPoints;
}

// Runs one of poppler's command-line tools and returns what it wrote to standard output. A failure
// gives an empty string and a warning, so for the callers it looks like a tool that printed
// nothing.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // waitForFinished is also false when the program could not be started, so a machine without the
  // tool ends here as well as a run of over 30 seconds.
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a PDF with their boxes, by pdftotext -bbox.
QList<Word> wordsOf(const QString& pdf) {
  // The closing "-" sends the result to standard output, where run() collects it, instead of to a
  // file beside the PDF.
  const QString html = run("pdftotext", {"-bbox", pdf, "-"});
  QList<Word> words;
  int page = 0;
  // One pattern for both tags, so that the matches come in document order and each word can be
  // given the page whose tag was met last.
  static const QRegularExpression item(
      "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
      "([^<]*)</word>");
  for (auto match = item.globalMatch(html); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    // The count rises at the opening tag, before the page's words, so the first page's words get
    // 1. A page without words still counts.
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    QString text = m.captured(5);
    // The ampersand is restored last. Done first, a printed "&lt;" that arrives as "&amp;lt;"
    // would be turned into "<".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                  m.captured(3).toDouble(), m.captured(4).toDouble(), text});
  }
  return words;
}

// The first word on that page that matches exactly, or null. Only single words can be found, since
// pdftotext splits a text at its spaces. The pointer leads into the caller's list and lasts only
// as long as that list stays unchanged.
const Word* find(const QList<Word>& words, const QString& text, int page = 1) {
  for (const Word& word : words)
    if (word.text == text && word.page == page) return &word;
  return nullptr;
}

}  // namespace

// Each test has a temporary folder that passes for the program's folder, with a wiKu.ini naming
// the printer target. The printer itself is shared by all the tests, so whatever a test leaves
// pending on it must be cleared before the next one.
class TestPrinter : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void printoutsFromTheMenu_data();
  void printoutsFromTheMenu();
  void fullRecordIntoPdf();
  void postalListingIntoPdf();
  void emptyJobWritesNothing();
  void abandonedJobKeepsTheFile();
  void jobThatCannotTakeItsNameFails();
  void targetFailures_data();
  void targetFailures();
  void settingFailures();
  void fonts_data();
  void fonts();

 private:
  void setTarget(const QString& target);
  QString pdf() const { return m_dir->filePath("out.pdf"); }

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<testsupport::ProgramFolderAt> m_placed;
};

// The folder must exist before it is put in the place of the program's folder, and wiKu.ini is
// written into it before any test prints. The Portuguese catalogue gives the captions that the
// tests look for, such as "Fornecedores" and "Apartado".
void TestPrinter::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  m_placed = std::make_unique<testsupport::ProgramFolderAt>(m_dir->path());
  setTarget("pdf:out.pdf");  // relative to the program's folder
  catalogue::fillCatalogue("pt", "");
}

void TestPrinter::cleanup() {
  // A test that stops at a failed check can leave a job open or a failure recorded. It is dropped
  // first, while the job's folder is still there.
  platform::printer().KillDoc();
  m_placed.reset();
  m_dir.reset();
}

// Replaces the whole of wiKu.ini, so a second call in the same test leaves only the new target.
// The file is closed when the function returns, and the text is then on disk for the printer to
// read.
void TestPrinter::setTarget(const QString& target) {
  QFile ini(m_dir->filePath("wiKu.ini"));
  QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(("[Output]\nPrinter=" + target + "\n").toUtf8());
}

void TestPrinter::printoutsFromTheMenu_data() {
  // The entry is the number in the menu label's object name: 4 leads to Label4.
  QTest::addColumn<int>("entry");
  QTest::addColumn<QStringList>("expected");  // words of the PDF's first page
  QTest::newRow("full record") << 4 << QStringList{"Côrte-Real", "Açores", "Zé", "22"};
  QTest::newRow("postal listing") << 6 << QStringList{"Côrte-Real", "Apartado", "77", "Porto"};
}

// The whole way: the menu's entry, the printer target of wiKu.ini, the PDF in its place.
void TestPrinter::printoutsFromTheMenu() {
  QFETCH(int, entry);
  QFETCH(QStringList, expected);
  // A second program folder, with books of its own and its own wiKu.ini. The PDF is therefore
  // expected under this folder's path and not at pdf().
  testsupport::ProgramFolder folder("pt");
  QFile ini(folder.path() + "/wiKu.ini");
  QVERIFY(ini.open(QIODevice::WriteOnly));
  ini.write("[Output]\nPrinter=pdf:listing.pdf\n");
  // Closed here rather than at the end of the test, so that the target is on disk before the
  // menu's command runs.
  ini.close();
  folder.addReference("clientes", "Côrte-Real", {"Rua dos Açores", "", "", "Porto", "77"});
  folder.addContact("clientes", "Côrte-Real", "Zé", {"22 111"});
  frmWiku main;
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  frmWmenu menu(main);
  menu.show();
  QTest::mouseDClick(menu.findChild<QLabel*>(QString("Label%1").arg(entry)), Qt::LeftButton);
  QVERIFY(!menu.isVisible());

  const QList<Word> words = wordsOf(folder.path() + "/listing.pdf");
  // The words are in page order, so the last one tells the last page that carries text.
  QCOMPARE(words.last().page, 1);
  for (const QString& text : expected) QVERIFY2(find(words, text), qPrintable(text));
}

void TestPrinter::fullRecordIntoPdf() {
  output::FullRecord record;
  record.source = "fornecedores";
  record.credit = "Feito por Crédito";
  record.emblem = platform::iconPixmap(101, 8);
  record.dateCaption = "16.dez.2026";
  record.name = "Côrte-Real & Filhos";
  record.fields = {"Rua dos Açores 5", "São João",       "4000-123", "Porto", "77",
                   "Portugal",         "www.example.pt", "PT123",    "12 km"};
  // Fourteen contacts with two filled values each, enough to pass the page's end. A frame takes
  // 600 twips and 250 more for each value, 1100 here: Zé7 starts at 5750 + 7 * 1100 = 13450, which
  // ends the page, and Zé8 to Zé13 go to page 2.
  for (int i = 0; i < 14; ++i)
    record.contacts.append({QString("Zé%1").arg(i), {"22 111", "", "", "ze@example.pt", ""}});
  // Sixty wide letters do not fit the frame, so the check of the right edges below has a name that
  // must be cut.
  record.contacts.append({"Último " + QString(60, QChar('W')), {"99"}});
  QCOMPARE(output::printFullRecord(platform::printer(), record), 0);

  const QList<Word> words = wordsOf(pdf());
  QVERIFY2(!words.isEmpty(), "pdftotext read no words");
  // Positions in twips from the printable area's corner: a text's box starts there.
  const struct {
    QString text;
    int x, y;
  } placed[] = {{"wiKu", 1550, 1000},        {"Feito", 2500, 1250},      {"Base", 1250, 1500},
                {"16.dez.2026", 9500, 1500}, {"Côrte-Real", 2500, 2325}, {"dos", 0, 3000},
                {"Açores", 0, 3000},         {"São", 3750, 3250},        {"Apartado", 2500, 3750},
                {"Zé0", 3750, 5750}};
  // An x of 0 marks a word inside a longer text, whose left edge depends on the words before it;
  // only its height is checked.
  for (const auto& text : placed) {
    const Word* word = find(words, text.text);
    QVERIFY2(word, qPrintable(text.text));
    if (text.x > 0) QVERIFY2(qAbs(word->xMin - pointsX(text.x)) < 1.5, qPrintable(text.text));
    // The box's top may lie up to 1 point above the expected height and less than 3 below it: y =
    // 1000 gives 62 points, so 61 up to 65 passes.
    QVERIFY2(word->yMin >= pointsY(text.y) - 1 && word->yMin < pointsY(text.y) + 3,
             qPrintable(QString("%1 at %2").arg(text.text).arg(word->yMin)));
  }
  QVERIFY(find(words, "Fornecedores"));
  // Contacts go on over the next page, the header does not.
  QVERIFY(find(words, "Zé13", 2) || find(words, "Zé12", 2));
  QVERIFY(!find(words, "wiKu", 2));
  // Nothing runs over its frame's right edge.
  for (const Word& word : words) {
    // The header's frame reaches 10700 twips and the boxes below it only 9450. 2150 is the top of
    // the name box, so whatever starts above it on page 1 belongs to the header.
    const bool header = word.page == 1 && word.yMin < pointsY(2150);
    const double right = header ? pointsX(10700) : pointsX(9450);
    QVERIFY2(word.xMax <= right, qPrintable(word.text));
  }

  // Every font travels inside the PDF.
  const QString fonts = run("pdffonts", {pdf()});
  QVERIFY2(fonts.contains("LiberationSans"), qPrintable(fonts));
  QVERIFY2(fonts.contains("OpenSans-CondensedBold"), qPrintable(fonts));
  // pdffonts prints two heading lines before its rows; mid(2, -1) takes the rest.
  for (const QString& line : fonts.split('\n').mid(2, -1))
    if (!line.isEmpty()) QVERIFY2(line.contains(" yes "), qPrintable(line));
}

void TestPrinter::postalListingIntoPdf() {
  QList<output::PostalAddress> addresses;
  // A page holds 12 rows of two addresses, so the 25th is alone on page 2. Only the second has
  // both a post office and a box, which is what brings "Apartado" into the listing.
  for (int i = 1; i <= 25; ++i)
    addresses.append({QString("Cliente%1").arg(i, 2, 10, QChar('0')), "Rua Nº 1", "Sé", "4000",
                      i == 2 ? "Porto" : "", i == 2 ? "9" : "", "Portugal"});
  QCOMPARE(output::printPostalListing(platform::printer(), addresses), 0);

  const QList<Word> words = wordsOf(pdf());
  QCOMPARE(words.last().page, 2);  // no empty page after the last block
  const Word* first = find(words, "Cliente01");
  const Word* second = find(words, "Cliente02");
  const Word* last = find(words, "Cliente25", 2);
  QVERIFY(first && second && last);
  // The first two blocks share a row, in the columns at 500 and 6500 twips. 750 twips down is 37.5
  // + 12 = 49.5 points.
  QVERIFY(qAbs(first->xMin - pointsX(500)) < 1.5 && qAbs(first->yMin - pointsY(750)) < 2);
  QVERIFY(qAbs(second->xMin - pointsX(6500)) < 1.5 && qAbs(second->yMin - pointsY(750)) < 2);
  QVERIFY(qAbs(last->xMin - pointsX(500)) < 1.5 && qAbs(last->yMin - pointsY(750)) < 2);
  // The 24th address is in the twelfth row: 750 + 11 * 1300 = 15050 twips.
  const Word* row12 = find(words, "Cliente24");
  QVERIFY(row12 && qAbs(row12->yMin - pointsY(15050)) < 2);
  QVERIFY(find(words, "Apartado"));
  QVERIFY(find(words, "Nº"));
  // The last line of the lowest block stays on the paper.
  for (const Word& word : words) QVERIFY(word.yMax < 842 - kMarginPoints);
}

// Ending a job in which nothing was drawn counts as success, yet it leaves neither a PDF nor a
// temporary file in the folder.
void TestPrinter::emptyJobWritesNothing() {
  QCOMPARE(output::printPostalListing(platform::printer(), {}), 0);
  QVERIFY(!QFile::exists(pdf()));
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"wiKu.ini"});
}

// A job that fails halfway never leaves a half-written PDF under the chosen name; one that
// ends replaces the file whole.
void TestPrinter::abandonedJobKeepsTheFile() {
  QFile old(pdf());
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  platform::Printer& printer = platform::printer();
  // No page is begun yet, so the size is accepted; the print after it begins the page.
  QCOMPARE(printer.setPaperSize(platform::kPaperA4), 0);
  QCOMPARE(printer.print("half a job"), 0);
  printer.KillDoc();
  // The listing shows more than the old PDF still being there: a temporary file left by the
  // abandoned job would appear as a third name.
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"out.pdf", "wiKu.ini"}));
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), QByteArray("old"));
  old.close();

  // After KillDoc the same printer takes a new job without further preparation.
  QCOMPARE(printer.print("a whole job"), 0);
  QCOMPARE(printer.EndDoc(), 0);
  QVERIFY(old.open(QIODevice::ReadOnly));
  QVERIFY(old.readAll().startsWith("%PDF"));
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"out.pdf", "wiKu.ini"}));
}

// The PDF written whole but unable to take its name (a folder stands there by then): the
// job is refused, never reported as printed.
void TestPrinter::jobThatCannotTakeItsNameFails() {
  platform::Printer& printer = platform::printer();
  // The job begins while the name is still free, so the start succeeds and the clash can come up
  // only in EndDoc.
  QCOMPARE(printer.print("a job"), 0);
  QVERIFY(QDir(m_dir->path()).mkpath("out.pdf/in the way"));
  QCOMPARE(printer.EndDoc(), platform::errPrinterError);
  printer.KillDoc();
  // Only files are listed, so the folder called out.pdf does not count; a leftover of the refused
  // job would.
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"wiKu.ini"});
}

// The code -1 marks the row whose outcome depends on the machine; targetFailures settles it. In
// the second row wiKu.ini is a file, so no folder of that name can be made for the PDF.
void TestPrinter::targetFailures_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("code");
  QTest::newRow("unknown printer") << "No Such Printer 42" << 484;
  QTest::newRow("PDF in a folder that cannot be") << "pdf:wiKu.ini/out.pdf" << 482;
  QTest::newRow("PDF path empty") << "pdf:" << 482;
  QTest::newRow("default printer") << "" << -1;
}

void TestPrinter::targetFailures() {
  QFETCH(QString, target);
  QFETCH(int, code);
  setTarget(target);
  // An empty target stands for the system's default printer. With one installed there is no
  // failure to test, so the row is skipped.
  if (code < 0) {
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    code = platform::errNoPrinterInformation;
  }
  platform::Printer& printer = platform::printer();
  // A bad target already shows at the first setting. The failure then sticks: print and EndDoc
  // give the same code until KillDoc clears it.
  QCOMPARE(printer.setPaperSize(platform::kPaperA4), code);
  // Nothing more happens until the job is abandoned.
  QCOMPARE(printer.print("text"), code);
  QCOMPARE(printer.EndDoc(), code);
  printer.KillDoc();
  QCOMPARE(printer.failure(), 0);
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"wiKu.ini"});
}

// Refused settings fail the job like any other error, so each refusal is followed by KillDoc;
// without it the next call would return the old code and not its own.
void TestPrinter::settingFailures() {
  platform::Printer& printer = platform::printer();
  QCOMPARE(printer.setPaperSize(1), platform::errPropertyUnsupported);
  printer.KillDoc();
  QCOMPARE(printer.setPrintQuality(600), platform::errPropertyUnsupported);
  printer.KillDoc();
  QCOMPARE(printer.setColorMode(platform::kColorMonochrome), 0);
  // Printing begins the page, and from then on even a paper size that is otherwise accepted is
  // refused.
  QCOMPARE(printer.print("begun"), 0);
  QCOMPARE(printer.setPaperSize(platform::kPaperA4), platform::errPropertyWhilePage);
  printer.KillDoc();
  // After a page break the settings may change again.
  QCOMPARE(printer.print("page one"), 0);
  // NewPage does not yet begin the next page as far as the settings go, so the paper size passes
  // between it and the next print.
  QCOMPARE(printer.NewPage(), 0);
  QCOMPARE(printer.setPaperSize(platform::kPaperA4), 0);
  QCOMPARE(printer.print("page two"), 0);
  QCOMPARE(printer.EndDoc(), 0);
  // Both texts are in one PDF on separate pages: the setting in between did not end the job.
  QCOMPARE(wordsOf(pdf()).last().page, 2);
}

// Two spellings of impact check that the case of a name does not matter, and symbol checks that a
// name without a match of its own gets the sans font.
void TestPrinter::fonts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("family");
  QTest::addColumn<bool>("bold");
  QTest::newRow("impact") << "impact"
                          << "Open Sans Condensed" << true;
  QTest::newRow("Impact") << "Impact"
                          << "Open Sans Condensed" << true;
  QTest::newRow("arial") << "arial"
                         << "Liberation Sans" << false;
  QTest::newRow("ms sans serif") << "ms sans serif"
                                 << "Liberation Sans" << false;
  QTest::newRow("any other") << "symbol"
                             << "Liberation Sans" << false;
}

void TestPrinter::fonts() {
  QFETCH(QString, name);
  QFETCH(QString, family);
  QFETCH(bool, bold);
  const QFont font = platform::printerFont(name, 8, false);
  // QFontInfo tells the font that was really found, while QFont would only repeat the family asked
  // for and hide a missing one.
  const QFontInfo info(font);
  QCOMPARE(info.family(), family);
  QCOMPARE(info.bold(), bold);
  QCOMPARE(font.pixelSize(), 160);  // 8 points in twips
}

// Supplies main with a QApplication, which the windows need. The moc file is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestPrinter)
#include "test_printer.moc"
