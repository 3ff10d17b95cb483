/*
 * Checks how vCards are imported and exported, by running the tool and then reading its report,
 * the database or the exported file. Most tests hand a card written as bytes to importCards(),
 * with a folder of their own, and compare the stored names, fields or notes along with the report
 * lines on what was left out, cut or not kept. The export test goes the other way: it fills books,
 * compares the UIDs of several exports, and at the end imports one of the files into an empty
 * folder.
 */
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUuid>

#include "support/program_folder.h"
#include "tool_runner.h"

using testsupport::fileContents;
using testsupport::ProgramFolder;
using testsupport::ToolRun;
using testsupport::ToolRunner;

// vCards as other programs write them, through the real `wiku-db import` and `export`.
namespace {

// Imports FILE into the customer book of FOLDER.
ToolRun importCards(const ProgramFolder& folder, const QByteArray& file) {
  // The same in.vcf is written anew by each call, so a test can import twice into one folder and
  // let the second run meet the records of the first.
  const QString path = folder.path() + "/in.vcf";
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return {};
  // Without the close, data still buffered could be missing when the tool opens the path.
  out.close();
  return ToolRunner().run({"import", "--db", folder.database(), path});
}

// The customer book's companies and contacts, "Company / Contact" or the company alone.
QStringList names(const ProgramFolder& folder) {
  QStringList out;
  // A company with several contacts gives one line for each of them; the left join keeps a company
  // that has none.
  for (const QVariantList& row : folder.rows(
           "SELECT r.ref, c.com FROM clientesRef r LEFT JOIN clientesRefCom c ON c.ref = r.ref "
           "ORDER BY r.rowid, c.rowid"))
    out << (row[1].isNull() ? row[0].toString() : row[0].toString() + " / " + row[1].toString());
  return out;
}

// The report lines of RUN that begin with PREFIX.
QStringList linesStarting(const ToolRun& run, const QString& prefix) {
  // The lines keep the report's order, so comparing the result with a whole list also shows that
  // no further line begins with PREFIX.
  QStringList out;
  for (const QString& line : run.out.split('\n'))
    if (line.startsWith(prefix)) out << line;
  return out;
}

// A content line folded as RFC 6350 folds: after every 75 octets, wherever they fall.
QByteArray folded(const QByteArray& line) {
  QByteArray out;
  // The break and its space go before each piece but the first: 160 octets give pieces of 75, 75
  // and 10. Reading the line back drops the break and that one space.
  for (qsizetype at = 0; at < line.size(); at += 75) {
    if (at > 0) out += "\r\n ";
    out += line.mid(at, 75);
  }
  return out + "\r\n";
}

// The UIDs of an exported file, in card order.
QStringList uids(const QByteArray& file) {
  QStringList out;
  // With the multiline option ^ and $ match at each line, and the \r before $ keeps the CR out of
  // the captured value. In a file with LF alone nothing would match.
  static const QRegularExpression uid("^UID:(.*)\r$", QRegularExpression::MultilineOption);
  for (const auto& match : uid.globalMatch(QString::fromUtf8(file))) out << match.captured(1);
  return out;
}

}  // namespace

// Each test makes its own ProgramFolder, so none depends on the order in which they run.
class TestImportVCard : public QObject {
  Q_OBJECT

 private slots:
  void importTells_data();
  void importTells();
  void valuesNoFieldKeepsAreTold();
  void companyCardNotesGoToTheNotesDocument_data();
  void companyCardNotesGoToTheNotesDocument();
  void foldsInsideCharacters();
  void longQuotedPrintableValue();
  void hugeValuesAreCut_data();
  void hugeValuesAreCut();
  void namesCutInsideAnEmojiMatchAgain();
  void exportNamesTheProgramAndEachCard();
};

// Each row pairs a file with the exact list that names() must give afterwards and with parts of
// the report that must occur.
void TestImportVCard::importTells_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QStringList>("says");
  // N gives the family name first, so Silva;Ana is stored as Ana Silva. "2 added" counts the
  // company and the contact separately.
  QTest::newRow("an old program's bare FN is left out")
      << QByteArray("BEGIN:VCARD\nVERSION:2.1\nFN\nN:Silva;Ana\nORG:Acme\nEND:VCARD\n")
      << QStringList{"Acme / Ana Silva"}
      << QStringList{"line 3: not a vCard line, left out: FN", "2 added"};
  // The report shows 60 of the 200 characters. The card has no ORG, so the name in FN serves for
  // the company as well.
  QTest::newRow("a long line without a colon is shown shortened")
      << ("BEGIN:VCARD\nFN:Ana\n" + QByteArray(200, 'x') + "\nEND:VCARD\n")
      << QStringList{"Ana / Ana"}
      << QStringList{"line 3: not a vCard line, left out: " + QString(60, 'x') + "...\n"};
  QByteArray picture = "BEGIN:VCARD\r\nFN:Rui\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\r\n";
  for (int i = 0; i < 15; ++i) picture += "SkZJRgABAQEASABIAAD" + QByteArray::number(i) + "\r\n";
  QTest::newRow("picture data without folding: the first lines named, then a count")
      << (picture + "\r\nEMAIL:rui@x.pt\r\nEND:VCARD\r\n") << QStringList{"Rui / Rui"}
      << QStringList{
             "line 4: not a vCard line, left out: SkZJRgABAQEASABIAAD0",
             "line 13: not a vCard line, left out: SkZJRgABAQEASABIAAD9",
             "line 14: 5 more lines that are not vCard lines are left out, from this one on",
             "not kept, no field holds it: PHOTO (1 value, the first on line 3)"};
  QTest::newRow("names of blanks are no names")
      << QByteArray("BEGIN:VCARD\nFN:   \nORG:  \nEND:VCARD\nBEGIN:VCARD\nFN:Eva\nEND:VCARD\n")
      << QStringList{"Eva / Eva"}
      << QStringList{"line 1: the company name is only blanks, which is no name",
                     "line 1: the contact name is only blanks, which is no name",
                     "line 1: skipped, it has no name",
                     "2 added, 0 changed, 0 unchanged, 1 skipped"};
}

// Lines left out and cards skipped do not make the run fail: the exit code must be 0 for these
// files too.
void TestImportVCard::importTells() {
  QFETCH(QByteArray, file);
  QFETCH(QStringList, expected);
  QFETCH(QStringList, says);
  ProgramFolder folder;
  const ToolRun result = importCards(folder, file);
  QCOMPARE(result.code, 0);
  for (const QString& line : says) QVERIFY2(result.out.contains(line), qPrintable(result.out));
  QCOMPARE(names(folder), expected);
}

void TestImportVCard::valuesNoFieldKeepsAreTold() {
  // Every value given once is kept or told; what says nothing of the person is not told.
  ProgramFolder folder;
  const ToolRun result = importCards(folder,
                                     "BEGIN:VCARD\r\n"
                                     "VERSION:4.0\r\n"
                                     "PRODID:-//Other//Program 2.0//EN\r\n"
                                     "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
                                     "REV:20240101T000000Z\r\n"
                                     "KIND:individual\r\n"
                                     "N:Doe;John;;;\r\n"
                                     "FN:John Doe\r\n"
                                     "ORG:Acme;Sales;East\r\n"
                                     "TITLE:Manager\r\n"
                                     "ROLE:Buyer\r\n"
                                     "BDAY:19700101\r\n"
                                     "CATEGORIES:clients,north\r\n"
                                     "PHOTO:data:image/png;base64,iVBORw0KGgo=\r\n"
                                     "TEL;TYPE=work:1\r\n"
                                     "TEL;TYPE=work:2\r\n"
                                     "TEL;TYPE=work:1\r\n"
                                     "TEL;TYPE=cell:3\r\n"
                                     "EMAIL:a@x.pt\r\n"
                                     "item1.EMAIL:b@x.pt\r\n"
                                     "ADR;TYPE=work:;;1 Main St;Springfield;IL;62701;USA\r\n"
                                     "ADR;TYPE=home:;;2 Elm St;Shelbyville;;;\r\n"
                                     "X-FOO:bar\r\n"
                                     "X-WIKU-FROM-A-LATER-VERSION:x\r\n"
                                     "TITLE:\r\n"
                                     "END:VCARD\r\n");
  QCOMPARE(result.code, 0);
  const QString notKept = "not kept, no field holds it: ";
  // Compared as a whole list: the lines follow the order of the card, and one line more would
  // fail.
  QCOMPARE(linesStarting(result, notKept),
           (QStringList{notKept + "ORG unit (1 value, the first on line 9)",
                        notKept + "TITLE (1 value, the first on line 10)",
                        notKept + "ROLE (1 value, the first on line 11)",
                        notKept + "BDAY (1 value, the first on line 12)",
                        notKept + "CATEGORIES (1 value, the first on line 13)",
                        notKept + "PHOTO (1 value, the first on line 14)",
                        notKept + "TEL (1 value, the first on line 16)",
                        notKept + "EMAIL (1 value, the first on line 20)",
                        notKept + "ADR (1 value, the first on line 22)",
                        notKept + "X-FOO (1 value, the first on line 23)"}));
  // City and region are joined in ref4, and the home address leaves nothing in this row.
  QCOMPARE(folder.rows("SELECT ref1, ref3, ref4, ref6 FROM clientesRefData"),
           (QList<QVariantList>{{"1 Main St", "62701", "Springfield, IL", "USA"}}));
  // The first work number is the telephone, and the cell number has a field of its own, so both
  // are kept.
  QCOMPARE(folder.rows("SELECT com, ref10, ref12, ref13 FROM clientesRefComData"),
           (QList<QVariantList>{{"John Doe", "1", "3", "a@x.pt"}}));
}

// Three ways in which a card stands for a company and not a person; each must give the same
// result.
void TestImportVCard::companyCardNotesGoToTheNotesDocument_data() {
  QTest::addColumn<QByteArray>("file");
  // With neither FN nor N there is no name from which a contact could be made.
  QTest::newRow("only ORG") << QByteArray(
      "BEGIN:VCARD\nVERSION:3.0\nORG:Acme\nNOTE:first\\nsecond\nEND:VCARD\n");
  // FN is the company's name here and must not become a contact as well.
  QTest::newRow("KIND:org") << QByteArray(
      "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Acme\r\nNOTE:first\\nsecond\r\nEND:VCARD\r\n");
  // FN is given and repeats ORG, and N has only empty parts; the card must still give no contact.
  QTest::newRow("X-ABShowAs:COMPANY") << QByteArray(
      "BEGIN:VCARD\nVERSION:3.0\nX-ABShowAs:COMPANY\nFN:Acme\nN:;;;;\nORG:Acme\n"
      "NOTE:first\\nsecond\nEND:VCARD\n");
}

void TestImportVCard::companyCardNotesGoToTheNotesDocument() {
  QFETCH(QByteArray, file);
  ProgramFolder folder;
  const ToolRun result = importCards(folder, file);
  QCOMPARE(result.code, 0);
  // The escaped \n of the card is stored as CR LF.
  QCOMPARE(folder.rows("SELECT ref, ref15 FROM clientesRefMemo"),
           (QList<QVariantList>{{"Acme", "first\r\nsecond"}}));
  // The name without " / " shows that no contact was made.
  QCOMPARE(names(folder), QStringList{"Acme"});
  QVERIFY2(!result.out.contains("not kept"), qPrintable(result.out));
}

void TestImportVCard::foldsInsideCharacters() {
  // Folded after 75 octets without regard to characters: β|γ and 😀 split between lines.
  // Line 6 alone is Latin-1.
  ProgramFolder folder;
  const ToolRun result = importCards(folder,
                                     "BEGIN:VCARD\r\nVERSION:3.0\r\n"
                                     "FN:Ana \xF0\x9F\r\n \x98\x80\r\n"
                                     "ORG:\xCE\xB2\xCE\r\n \xB3\xCE\xB4\r\n"
                                     "NOTE:caf\xE9\r\n"
                                     "EMAIL:\xC3\r\n \xA1@x.pt\r\n"
                                     "END:VCARD\r\n");
  QCOMPARE(result.code, 0);
  QCOMPARE(names(folder), QStringList{"βγδ / Ana 😀"});
  QCOMPARE(folder.rows("SELECT ref13, ref14 FROM clientesRefComData"),
           (QList<QVariantList>{{"á@x.pt", "café"}}));
  QCOMPARE(linesStarting(result, "not UTF-8"), QStringList{"not UTF-8, read as Latin-1: line 7"});
}

void TestImportVCard::longQuotedPrintableValue() {
  // A few megabytes of soft line breaks: read in time that grows with the file, or this takes
  // many minutes.
  constexpr int kCharacters = 300000;
  QByteArray file = "BEGIN:VCARD\r\nVERSION:2.1\r\nORG:Acme\r\n";
  file += "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
  // Twelve characters take 72 octets, so with the "=" at its end a line stays within the 76 that
  // quoted-printable allows.
  const QByteArray line = QByteArray("=C3=A9").repeated(12);
  // Writes 25000 lines. An "=" at the end joins a line to the next, so the last has none and the
  // value ends there. kCharacters must be a multiple of 12, or fewer characters are written than
  // the check expects.
  for (int i = 0; i < kCharacters / 12; ++i)
    file += line + (i + 1 < kCharacters / 12 ? "=" : "") + "\r\n";
  file += "END:VCARD\r\n";
  ProgramFolder folder;
  const ToolRun result = importCards(folder, file);
  QCOMPARE(result.code, 0);
  // 300000 characters are below the notes limit of 1000000, so the text must come back whole.
  QCOMPARE(folder.value("SELECT ref15 FROM clientesRefMemo").toString(),
           QString(kCharacters, QChar(0xE9)));
}

void TestImportVCard::hugeValuesAreCut_data() {
  QTest::addColumn<QByteArray>("note");
  QTest::addColumn<QString>("says");
  // 5 << 20 is 5242880 letters, more than five times the limit.
  QTest::newRow("past the notes document's limit")
      << QByteArray(5 << 20, 'a') << "line 1: The notes document is cut to 1000000 characters";
  // Each character an a with nine accents: the octets read stay within the notes' limit.
  const QByteArray accented = "a" + QByteArray("\xCC\x81").repeated(9);
  // A character takes 19 octets here, which makes 275941 of them. That is below 1000000
  // characters, so the message expected is the one for the NOTE line itself and not the one for
  // the notes document.
  QTest::newRow("characters of many code points")
      << accented.repeated((5 << 20) / accented.size())
      << "line 4: NOTE is longer than any field keeps and is cut";
}

void TestImportVCard::hugeValuesAreCut() {
  QFETCH(QByteArray, note);
  QFETCH(QString, says);
  ProgramFolder folder;
  // The folding spreads the value over tens of thousands of lines, so the limit has to hold for
  // the joined value and not for a single line.
  const ToolRun result = importCards(folder, "BEGIN:VCARD\r\nVERSION:4.0\r\nORG:Acme\r\n" +
                                                 folded("NOTE:" + note) + "END:VCARD\r\n");
  QCOMPARE(result.code, 0);
  QVERIFY2(result.out.contains(says), qPrintable(result.out));
  const QString stored = folder.value("SELECT ref15 FROM clientesRefMemo").toString();
  const QString given = QString::fromUtf8(note);
  QVERIFY(!stored.isEmpty() && stored.size() < given.size());
  // What is kept must be an unchanged beginning of the note. A replacement character left by a cut
  // inside a character's octets would fail here.
  QVERIFY(given.startsWith(stored));
}

void TestImportVCard::namesCutInsideAnEmojiMatchAgain() {
  // Both names are cut where an emoji of two code points (four UTF-16 units) stands.
  const QString company = QString(99, 'c') + "👍🏽 tail",
                contact = QString(49, 'p') + "👍🏽 tail";
  // The emoji is the 100th character of the company and the 50th of the contact, the last that is
  // kept of each.
  const QByteArray file =
      ("BEGIN:VCARD\r\nFN:" + contact + "\r\nORG:" + company + "\r\nEND:VCARD\r\n").toUtf8();
  ProgramFolder folder;
  QCOMPARE(importCards(folder, file).code, 0);
  // The file has the uncut names again. They must be cut the same way before they are looked up,
  // or the second run would add new records.
  const ToolRun again = importCards(folder, file);
  QCOMPARE(again.code, 0);
  QVERIFY2(again.out.contains("0 added, 0 changed, 1 unchanged"), qPrintable(again.out));
  // The emoji stays whole, both code points of it, and only the tail is gone.
  QCOMPARE(names(folder),
           QStringList{QString(99, 'c') + "👍🏽 / " + QString(49, 'p') + "👍🏽"});
}

// Checks that a card's UID follows from the book and the names, and not from their letter case or
// from the run.
void TestImportVCard::exportNamesTheProgramAndEachCard() {
  // Each book filled this way gives three cards: one for each contact of the first company, and
  // one for Solo, which has no contact.
  const auto fill = [](const ProgramFolder& folder, const QString& book, bool upper) {
    const auto name = [&](const QString& text) { return upper ? text.toUpper() : text; };
    folder.addReference(book, name("Água Lda"));
    folder.addContact(book, name("Água Lda"), name("Ana"));
    folder.addContact(book, name("Água Lda"), name("Rui"));
    folder.addReference(book, name("Solo"));
  };
  ProgramFolder first, second;
  fill(first, "clientes", false);
  // The same customers in capitals, the accented letter included. The suppliers added next have
  // the names of the first folder's customers.
  fill(second, "clientes", true);
  fill(second, "fornecedores", false);
  const auto exported = [](const ProgramFolder& folder, const QStringList& options) {
    const QString path = folder.path() + "/out.vcf";
    ToolRunner().run(QStringList{"export", "--db", folder.database(), path} + options);
    return fileContents(path);
  };
  const QByteArray file = exported(first, {});
  // The CR LF in front makes sure that PRODID is counted at the start of a line.
  QCOMPARE(file.count("\r\nPRODID:-//wiKu//wiKu "), 3);
  const QStringList cards = uids(file);
  QCOMPARE(cards.size(), 3);
  // A set drops duplicates, so a size of 3 means that no two cards share a UID.
  QCOMPARE(QSet<QString>(cards.begin(), cards.end()).size(), 3);
  for (const QString& uid : cards) {
    QVERIFY2(uid.startsWith("urn:uuid:"), qPrintable(uid));
    // The prefix taken off is 9 characters long. The version expected below is the one computed
    // from a name by SHA-1, which gives the same UUID for the same input.
    const QUuid uuid(uid.mid(9));
    QCOMPARE(uuid.version(), QUuid::Sha1);
    QCOMPARE(uuid.variant(), QUuid::DCE);
  }
  // The same in every export, whatever the case of the names; vCard 3.0 without the URN.
  QCOMPARE(uids(exported(first, {})), cards);
  QCOMPARE(uids(exported(second, {})), cards);
  // replaceInStrings changes the list in place, so it works on a copy and cards stays as it was.
  QStringList bare = cards;
  bare.replaceInStrings("urn:uuid:", "");
  QCOMPARE(uids(exported(first, {"--format", "vcard3"})), bare);
  // Another book's cards are other cards.
  const QStringList suppliers = uids(exported(second, {"--book", "suppliers"}));
  // These suppliers have the same names as the customers in the first folder, so only the book can
  // make their UIDs differ.
  QCOMPARE(suppliers.size(), 3);
  for (const QString& uid : suppliers) QVERIFY(!cards.contains(uid));

  // Read back, they are nothing to tell.
  ProgramFolder target;
  // The exported file holds PRODID and UID lines, and an import into an empty folder must not list
  // them as values without a field.
  const ToolRun result = importCards(target, file);
  QCOMPARE(result.code, 0);
  QVERIFY2(!result.out.contains("not kept"), qPrintable(result.out));
}

QTEST_GUILESS_MAIN(TestImportVCard)
#include "test_import_vcard.moc"
