/*
 * Checks, end to end, that the import tool reads CSV files as other programs write them. Each test
 * builds a file in memory, from a header list and rows given as maps or from raw bytes, and hands
 * it to import(), which runs the tool on a database folder of its own and returns the report and
 * the stored rows as text. The tests compare the stored text exactly and search the report for
 * lines that must, or must not, be there. The last two use very long cells and a very wide header
 * to check the cuts and the column names told.
 */
#include <QFile>
#include <QMap>
#include <QTest>

#include "maintenance/exchange.h"
#include "store/name_rules.h"
#include "support/program_folder.h"
#include "tool_runner.h"

using testsupport::ProgramFolder;
using testsupport::ToolRunner;

namespace {

// Each company and contact row of the customer book as a line: the company with its fields
// that are set, by label, and its notes; then " / " and the contact with its fields.
QStringList storedBook(const ProgramFolder& folder) {
  // The notes table is made with the first notes written.
  const bool notes =
      folder.value("SELECT count(*) FROM sqlite_master WHERE name = 'clientesRefMemo'").toInt();
  // The indexes below rely on this layout: 0 is the company, 1 to 9 its ref1 to ref9, 10 the
  // notes, 11 the contact, 12 to 16 its ref10 to ref14. NULL fills the place of the notes when
  // their table is absent, so the later indexes do not move. The left joins keep a company without
  // data or contacts as one row with nulls, and give a company with two contacts two rows, each
  // with the company's part.
  const auto rows = folder.rows(
      QStringLiteral(
          "SELECT r.ref, d.ref1, d.ref2, d.ref3, d.ref4, d.ref5, d.ref6, d.ref7, d.ref8, d.ref9, "
          "%1, c.com, cd.ref10, cd.ref11, cd.ref12, cd.ref13, cd.ref14 FROM clientesRef r "
          "LEFT JOIN clientesRefData d ON d.ref = r.ref %2 "
          "LEFT JOIN clientesRefCom c ON c.ref = r.ref "
          "LEFT JOIN clientesRefComData cd ON cd.ref = c.ref AND cd.com = c.com "
          "ORDER BY r.rowid, c.rowid")
          .arg(notes ? "m.ref15" : "NULL",
               notes ? "LEFT JOIN clientesRefMemo m ON m.ref = r.ref" : ""));
  // FROM is the column of the name, and the values of LABELS follow it in the same order: with
  // FROM 11, label 0 reads column 12. A change in the order or number of the labels needs the same
  // change in the query, or values appear under wrong labels.
  const auto described = [](const QVariantList& row, int from, const QStringList& labels) {
    QStringList parts{row[from].toString()};
    // NULL and an empty string look the same here: both are left out.
    for (int i = 0; i < labels.size(); ++i)
      if (!row[from + 1 + i].toString().isEmpty())
        parts << labels[i] + ": " + row[from + 1 + i].toString();
    return parts;
  };
  QStringList lines;
  for (const QVariantList& row : rows) {
    QStringList company = described(row, 0, maintenance::companyFieldLabels());
    // Lower-case "notes" is the company's own document, while "Notes" after the " / " is a field
    // of the contact. Expected lines tell the two apart by that letter.
    if (!row[10].toString().isEmpty()) company << "notes: " + row[10].toString();
    QString line = company.join("; ");
    // A null name means that the join found no contact; such a company's line ends without " / ".
    if (!row[11].isNull())
      line += " / " + described(row, 11, maintenance::contactFieldLabels()).join("; ");
    lines << line;
  }
  return lines;
}

// A row of a file with HEADER: VALUES by column name, every other cell empty; each cell
// quoted when it must be, or always, as Outlook writes them.
QString rowOf(const QStringList& header, const QMap<QString, QString>& values,
              bool quoteAll = false) {
  QStringList cells;
  for (const QString& column : header) {
    // A column missing from VALUES gives an empty cell. A key that is no column of HEADER is
    // dropped without notice, so the keys must be spelled exactly as in the header.
    QString cell = values.value(column);
    // Left bare, a comma, a quote or a line feed would split the cell or change how it is read.
    // The inner quotes are doubled before the outer pair is added: 2"x becomes "2""x".
    if (quoteAll || cell.contains(',') || cell.contains('"') || cell.contains('\n'))
      cell = '"' + cell.replace("\"", "\"\"") + '"';
    cells << cell;
  }
  return cells.join(',') + "\r\n";
}

QString fileOf(const QStringList& header, const QList<QMap<QString, QString>>& rows,
               bool quoteAll = false) {
  // With quoteAll the quotes are part of the separator, and the outer pair completes the first and
  // last names: A and B give "A","B".
  QString file = (quoteAll ? '"' + header.join("\",\"") + '"' : header.join(',')) + "\r\n";
  for (const auto& row : rows) file += rowOf(header, row, quoteAll);
  return file;
}

// What one run of the tool leaves to check. When the tool fails, out holds its error text and book
// is empty; when the input file could not be written, both are empty.
struct Imported {
  QString out;
  QStringList book;
};

// Runs the import command on FILE in a folder made for this call, so a data row does not meet what
// an earlier one stored. The book is turned into text while the folder object still exists, and
// only that text leaves the function.
Imported import(const QByteArray& file) {
  ProgramFolder folder;
  const QString path = folder.path() + "/in.csv";
  QFile in(path);
  // A short write counts as a failure too, so the tool is not run on part of a file.
  if (!in.open(QIODevice::WriteOnly) || in.write(file) != file.size()) return {};
  // Closing flushes what QFile still buffers; the tool opens the file by its path and could
  // otherwise miss the end of it.
  in.close();
  const auto result = ToolRunner().run({"import", "--db", folder.database(), path});
  // A test that expects stored rows fails on the empty list returned here.
  if (result.code != 0) return {result.err, {}};
  return {result.out, storedBook(folder)};
}

// The compiler joins the adjacent literals before the split, so a name may run over two of them,
// as "Primary " and "Email" do. The split is at each comma, hence no name may hold one. Home and
// work values have separate columns here, told apart by the column's name alone.
const QStringList kThunderbird = QString(
                                     "First Name,Last Name,Display Name,Nickname,Primary "
                                     "Email,Secondary Email,Screen Name,Work Phone,Home "
                                     "Phone,Fax Number,Pager Number,Mobile Number,Home "
                                     "Address,Home Address 2,Home City,Home State,Home "
                                     "ZipCode,Home Country,Work Address,Work Address 2,Work "
                                     "City,Work State,Work ZipCode,Work Country,Job "
                                     "Title,Department,Organization,Web Page 1,Web Page "
                                     "2,Birth Year,Birth Month,Birth Day,Custom 1,Custom "
                                     "2,Custom 3,Custom 4,Notes")
                                     .split(',');

// The kind of a value stands in a column of its own: "Phone 2 - Type" says what "Phone 2 - Value"
// is, so the two must be read together, and the number only tells one pair from the next. Name
// holds the whole name beside the columns for its parts.
const QStringList kGoogle =
    QString(
        "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name "
        "Yomi,Family Name Yomi,Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden "
        "Name,Birthday,Gender,Location,Billing Information,Directory "
        "Server,Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,Language,Photo,Group "
        "Membership,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Phone 1 - "
        "Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,Phone 3 - "
        "Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - "
        "City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - "
        "Country,Address 1 - Extended Address,Address 2 - Type,Address 2 - Formatted,Address 2 - "
        "Street,Address 2 - City,Address 2 - PO Box,Address 2 - Region,Address 2 - Postal "
        "Code,Address 2 - Country,Address 2 - Extended Address,Organization 1 - "
        "Type,Organization 1 - Name,Organization 1 - Yomi Name,Organization 1 - "
        "Title,Organization 1 - Department,Organization 1 - Symbol,Organization 1 - "
        "Location,Organization 1 - Job Description,Website 1 - Type,Website 1 - Value")
        .split(',');

// Differs from the list above in what the import has to recognise: Label in place of Type, First
// Name in place of Given Name, Organization Name without a number, and no column for the whole
// name, which has to be put together from its parts.
const QStringList kGoogleNow =
    QString(
        "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic "
        "Last Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,Organization "
        "Title,Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,E-mail 1 - "
        "Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,Address 1 - "
        "Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO "
        "Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,Address 1 - "
        "Extended Address,Website 1 - Label,Website 1 - Value")
        .split(',');

// No column holds the whole name. The three addresses, Business, Home and Other, have three street
// columns each, and a repeated kind has its number in the middle, as in E-mail 2 Address, or at
// the end, as in Business Phone 2.
const QStringList kOutlook =
    QString(
        "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business "
        "Street,Business Street 2,Business Street 3,Business City,Business State,Business Postal "
        "Code,Business Country/Region,Home Street,Home Street 2,Home Street 3,Home City,Home "
        "State,Home Postal Code,Home Country/Region,Other Street,Other Street 2,Other Street "
        "3,Other City,Other State,Other Postal Code,Other Country/Region,Assistant's "
        "Phone,Business Fax,Business Phone,Business Phone 2,Callback,Car Phone,Company Main "
        "Phone,Home Fax,Home Phone,Home Phone 2,ISDN,Mobile Phone,Other Fax,Other "
        "Phone,Pager,Primary Phone,Radio Phone,TTY/TDD "
        "Phone,Telex,Account,Anniversary,Assistant's Name,Billing "
        "Information,Birthday,Business Address PO Box,Categories,Children,Directory "
        "Server,E-mail Address,E-mail Type,E-mail Display Name,E-mail 2 Address,E-mail 2 "
        "Type,E-mail 2 Display Name,E-mail 3 Address,E-mail 3 Type,E-mail 3 Display "
        "Name,Gender,Government ID Number,Hobby,Home Address PO "
        "Box,Initials,Internet Free Busy,Keywords,Language,Location,Manager's "
        "Name,Mileage,Notes,Office Location,Organizational ID Number,Other Address PO "
        "Box,Priority,Private,Profession,Referred By,Sensitivity,Spouse,User 1,User 2,User 3,User "
        "4,Web Page")
        .split(',');

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row. Renaming one of a pair without the
// other breaks that link.
class TestImportCsv : public QObject {
  Q_OBJECT

 private slots:
  void otherPrograms_data();
  void otherPrograms();
  void recordsAsFilesWriteThem_data();
  void recordsAsFilesWriteThem();
  void longCellsAreCutAsIfReadWhole();
  void wideHeaderNamesWhatIsNotKept();
};

// Fills the table for otherPrograms: the file, the exact lines of storedBook, the report lines
// that must occur, and texts that must not. The last are names or parts of names of columns whose
// values were used or are not worth telling.
void TestImportCsv::otherPrograms_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<QStringList>("says");
  QTest::addColumn<QStringList>("saysNot");
  const auto notKept = [](const QString& column, int values, int line) {
    return QStringLiteral("not kept, no field holds it: %1 (%2 %3, the first on line %4)\n")
        .arg(column)
        .arg(values)
        .arg(values == 1 ? "value" : "values")
        .arg(line);
  };

  // John has both addresses: the work one is stored and his Home columns are told. Ana has only
  // home details, so hers are stored, and Home Phone is told with count 1, not 2. City and state
  // share a field, "Springfield, IL", while a city alone stays "Porto". John's contact name is his
  // Display Name; Ana has none and no Organization, so her first and last name joined serve for
  // both company and contact.
  QTest::newRow("Thunderbird: the work address, or the home one when there is none")
      << fileOf(kThunderbird,
                {{{"First Name", "John"},
                  {"Last Name", "Doe"},
                  {"Display Name", "John Doe"},
                  {"Primary Email", "john@acme.com"},
                  {"Secondary Email", "jd@home.net"},
                  {"Work Phone", "+1 555 0100"},
                  {"Home Phone", "+1 555 0199"},
                  {"Fax Number", "+1 555 0101"},
                  {"Mobile Number", "+1 555 0102"},
                  {"Home Address", "12 Elm St"},
                  {"Home City", "Springfield"},
                  {"Work Address", "1 Main St"},
                  {"Work Address 2", "Suite 5"},
                  {"Work City", "Springfield"},
                  {"Work State", "IL"},
                  {"Work ZipCode", "62701"},
                  {"Work Country", "USA"},
                  {"Job Title", "Engineer"},
                  {"Organization", "Acme Inc."},
                  {"Web Page 1", "http://acme.com"},
                  {"Birth Year", "1970"},
                  {"Notes", "Met at the fair"}},
                 {{"First Name", "Ana"},
                  {"Last Name", "Silva"},
                  {"Primary Email", "ana@x.pt"},
                  {"Home Phone", "+351 22 000"},
                  {"Home Address", "Rua A, 5"},
                  {"Home Address 2", "2.º"},
                  {"Home City", "Porto"},
                  {"Home ZipCode", "4000-001"},
                  {"Home Country", "Portugal"}}})
             .toUtf8()
      << QStringList{"Acme Inc.; Street: 1 Main St; Locality: Suite 5; Postal code: 62701; Post "
                     "office: Springfield, IL; Country: USA; Website: http://acme.com / John Doe; "
                     "Telephone: +1 555 0100; Telefax: +1 555 0101; Mobile: +1 555 0102; E-mail: "
                     "john@acme.com; Notes: Met at the fair",
                     "Ana Silva; Street: Rua A, 5; Locality: 2.º; Postal code: 4000-001; Post "
                     "office: Porto; Country: Portugal / Ana Silva; Telephone: +351 22 000; "
                     "E-mail: ana@x.pt"}
      << QStringList{notKept("Secondary Email", 1, 2), notKept("Home Phone", 1, 2),
                     notKept("Home Address", 1, 2), notKept("Home City", 1, 2),
                     notKept("Job Title", 1, 2), notKept("Birth Year", 1, 2)}
      << QStringList{"Display Name", "Work", "First Name"};

  QTest::newRow("Google Contacts: typed values, several in a cell, numbered addresses")
      << fileOf(kGoogle, {{{"Name", "Dr. Maria Santos"},
                           {"Given Name", "Maria"},
                           {"Family Name", "Santos"},
                           {"Name Prefix", "Dr."},
                           {"Birthday", "1980-05-04"},
                           {"Notes", "Call after 3"},
                           {"Group Membership", "* myContacts ::: Friends"},
                           {"E-mail 1 - Type", "* Work"},
                           {"E-mail 1 - Value", "maria@firma.pt ::: m.santos@firma.pt"},
                           {"E-mail 2 - Type", "Home"},
                           {"E-mail 2 - Value", "maria@gmail.com"},
                           {"Phone 1 - Type", "Mobile"},
                           {"Phone 1 - Value", "+351 91 111"},
                           {"Phone 2 - Type", "* Work"},
                           {"Phone 2 - Value", "+351 21 222 ::: +351 21 223"},
                           {"Phone 3 - Type", "Work Fax"},
                           {"Phone 3 - Value", "+351 21 333"},
                           {"Address 1 - Type", "Work"},
                           {"Address 1 - Formatted", "Av. X 1\n3.º\n1000-001 Lisboa\nPortugal"},
                           {"Address 1 - Street", "Av. X 1"},
                           {"Address 1 - City", "Lisboa"},
                           {"Address 1 - PO Box", "Apt 9"},
                           {"Address 1 - Region", "Lisboa District"},
                           {"Address 1 - Postal Code", "1000-001"},
                           {"Address 1 - Country", "Portugal"},
                           {"Address 1 - Extended Address", "3.º"},
                           {"Organization 1 - Type", "Work"},
                           {"Organization 1 - Name", "Firma SA"},
                           {"Organization 1 - Title", "CEO"},
                           {"Website 1 - Type", "Work"},
                           {"Website 1 - Value", "https://firma.pt"}},
                          {{"Given Name", "Zé"},
                           {"Family Name", "Gomes"},
                           {"Address 1 - Type", "Home"},
                           {"Address 1 - Formatted", "Rua Nova 7, Faro"},
                           {"Address 2 - Type", "Other"},
                           {"Address 2 - Street", "Rua Velha 1"},
                           {"Address 2 - City", "Tavira"}}})
             .toUtf8()
      << QStringList{"Firma SA; Street: Av. X 1; Locality: 3.º; Postal code: 1000-001; Post "
                     "office: Lisboa, Lisboa District; PO box: Apt 9; Country: Portugal; Website: "
                     "https://firma.pt / Dr. Maria Santos; Telephone: +351 21 222; Telefax: +351 "
                     "21 333; Mobile: +351 91 111; E-mail: maria@firma.pt; Notes: Call after 3",
                     "Zé Gomes; Street: Rua Nova 7, Faro / Zé Gomes"}
      << QStringList{notKept("Birthday", 1, 2),          notKept("Group Membership", 1, 2),
                     notKept("E-mail 1 - Value", 1, 2),  notKept("E-mail 2 - Value", 1, 2),
                     notKept("Phone 2 - Value", 1, 2),   notKept("Organization 1 - Title", 1, 2),
                     notKept("Address 2 - Street", 1, 6), notKept("Address 2 - City", 1, 6)}
      << QStringList{"Formatted", "- Type", "Name Prefix", "Given Name"};

  // Rui has no company, so the name built from its four parts names both company and contact. The
  // second record has a company and no person: its notes go to the company's notes document, and
  // its telephone, a contact's field, is told under a name of its own. The space at the end of
  // "Label " keeps it from matching the expected line about Labels; without it the test would
  // fail.
  QTest::newRow("Google Contacts as it writes now: labels, names in parts, a company alone")
      << fileOf(kGoogleNow, {{{"First Name", "Rui"},
                              {"Middle Name", "Pedro"},
                              {"Last Name", "Costa"},
                              {"Name Suffix", "Jr."},
                              {"Labels", "* myContacts"},
                              {"E-mail 1 - Label", "* Home"},
                              {"E-mail 1 - Value", "rui@mail.pt"},
                              {"Phone 1 - Label", "Mobile"},
                              {"Phone 1 - Value", "912 000 000"},
                              {"Phone 2 - Label", "Home Fax"},
                              {"Phone 2 - Value", "22 999"},
                              {"Address 1 - Label", "Home"},
                              {"Address 1 - Formatted", "Rua do Sol 3, Braga"}},
                             {{"Organization Name", "Loja Lda"},
                              {"Notes", "Open on Sundays"},
                              {"Phone 1 - Label", "Work"},
                              {"Phone 1 - Value", "22 100"}}})
             .toUtf8()
      << QStringList{"Rui Pedro Costa Jr.; Street: Rua do Sol 3, Braga / Rui Pedro Costa Jr.; "
                     "Telefax: 22 999; Mobile: 912 000 000; E-mail: rui@mail.pt",
                     "Loja Lda; notes: Open on Sundays"}
      << QStringList{notKept("Labels", 1, 2),
                     notKept("Telephone of a company without a contact", 1, 3)}
      << QStringList{"Label ", "Name Suffix"};

  QTest::newRow("Outlook in Latin-1, every cell quoted: the business address, or another")
      << fileOf(kOutlook,
                {{{"Title", "Mr."},
                  {"First Name", "Hans"},
                  {"Last Name", "Müller"},
                  {"Company", "Müller GmbH"},
                  {"Job Title", "Manager"},
                  {"Business Street", "Hauptstr. 1"},
                  {"Business Street 2", "Hof 2"},
                  {"Business City", "Berlin"},
                  {"Business State", "BE"},
                  {"Business Postal Code", "10115"},
                  {"Business Country/Region", "Germany"},
                  {"Business Fax", "+49 30 2"},
                  {"Business Phone", "+49 30 1"},
                  {"Business Phone 2", "+49 30 9"},
                  {"Home Phone", "+49 30 5"},
                  {"Mobile Phone", "+49 170 1"},
                  {"Anniversary", "0/0/00"},
                  {"Birthday", "1/2/1970"},
                  {"Business Address PO Box", "Postfach 12"},
                  {"Categories", "Kunden"},
                  {"E-mail Address", "hans@mueller.de"},
                  {"E-mail Type", "SMTP"},
                  {"E-mail Display Name", "Hans Müller (hans@mueller.de)"},
                  {"Notes", "Prefers e-mail"},
                  {"Priority", "Normal"},
                  {"Web Page", "www.mueller.de"}},
                 {{"First Name", "Eva"},
                  {"Last Name", "Lind"},
                  {"Other Street", "Storgatan 1"},
                  {"Other City", "Malmö"},
                  {"Other Country/Region", "Sweden"},
                  {"Home Phone", "+46 40 1"},
                  {"Anniversary", "0/0/00"},
                  {"E-mail Address", "eva@lind.se"},
                  {"E-mail 2 Address", "eva@gmail.com"},
                  {"Priority", "Normal"}}},
                true)
             .toLatin1()
      << QStringList{"Müller GmbH; Street: Hauptstr. 1; Locality: Hof 2; Postal code: 10115; "
                     "Post office: Berlin, BE; PO box: Postfach 12; Country: Germany; Website: "
                     "www.mueller.de / Hans Müller; Telephone: +49 30 1; Telefax: +49 30 2; "
                     "Mobile: +49 170 1; E-mail: hans@mueller.de; Notes: Prefers e-mail",
                     "Eva Lind; Street: Storgatan 1; Post office: Malmö; Country: Sweden / Eva "
                     "Lind; Telephone: +46 40 1; E-mail: eva@lind.se"}
      << QStringList{"not UTF-8, read as Latin-1: line 2, 3\n",
                     notKept("Title", 1, 2),
                     notKept("Job Title", 1, 2),
                     notKept("Business Phone 2", 1, 2),
                     notKept("Home Phone", 1, 2),
                     notKept("Anniversary", 2, 2),
                     notKept("Birthday", 1, 2),
                     notKept("Categories", 1, 2),
                     notKept("Priority", 2, 2),
                     notKept("E-mail 2 Address", 1, 3)}
      << QStringList{"E-mail Type", "E-mail Display Name", "Other Street"};
}

// Imports the file once and checks the book first, then the report. The stored lines must match in
// number, order and text. The report is only searched, so a line that neither list mentions
// passes.
void TestImportCsv::otherPrograms() {
  QFETCH(QByteArray, file);
  QFETCH(QStringList, stored);
  QFETCH(QStringList, says);
  QFETCH(QStringList, saysNot);
  const Imported imported = import(file);
  QCOMPARE(imported.book, stored);
  for (const QString& line : says) QVERIFY2(imported.out.contains(line), qPrintable(imported.out));
  for (const QString& text : saysNot)
    QVERIFY2(!imported.out.contains(text), qPrintable(imported.out));
}

// These files are raw bytes because rowOf cannot write such forms: it joins with commas and ends
// each row with CR LF.
void TestImportCsv::recordsAsFilesWriteThem_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("stored");
  // Without a CR taken as a line end, the whole file would be a single header line with no
  // records.
  QTest::newRow("line ends of CR alone")
      << QByteArray("Company,Contact\rA,Ann\rB,Bob\r") << QStringList{"A / Ann", "B / Bob"};
  // The tab separates the cells here, yet the one between the quotes stays part of Street.
  QTest::newRow("tabs, a tab in quotes")
      << QByteArray("Company\tStreet\nA\t\"x\ty\"\n") << QStringList{"A; Street: x\ty"};
  // A quote opens a quoted cell only as its first character, so in A"b it is plain text. What
  // follows the closing quote in "c"d is added to the cell, which gives cd.
  QTest::newRow("a quote inside a cell, text after a closing quote")
      << QByteArray("Company,Street\nA\"b,\"c\"d\n") << QStringList{"A\"b; Street: cd"};
  // In the second cell the first quote opens, each pair after it gives one quote, and the last one
  // closes. The CR LF between two pairs neither ends the record nor is changed, so Street keeps
  // "x" and "y" on two lines.
  QTest::newRow("doubled quotes on both sides of a CR LF in quotes")
      << QByteArray("Company,Street\r\n\"A\",\"\"\"x\"\"\r\n\"\"y\"\"\"\r\n")
      << QStringList{"A; Street: \"x\"\r\n\"y\""};
  // The empty lines before and after the record add no company. The record has two cells for three
  // columns, and the missing Country counts as empty.
  QTest::newRow("semicolons, blank lines, a short row")
      << QByteArray("Company;Street;Country\n\nA;1\n\n") << QStringList{"A; Street: 1"};
}

// Only the book is compared; what the report says about these files is left unchecked.
void TestImportCsv::recordsAsFilesWriteThem() {
  QFETCH(QByteArray, file);
  QFETCH(QStringList, stored);
  QCOMPARE(import(file).book, stored);
}

void TestImportCsv::longCellsAreCutAsIfReadWhole() {
  // Characters of two UTF-16 units, and of two code points: a cell is held only as far as
  // its field keeps it, and what is held is cut as the whole would be.
  const QString emoji = QString::fromUtf8("😀"), accented = QString::fromUtf8("e\u0301");
  // One emoji more than the limit of 10000, in 20002 UTF-16 units. All but the last must stay; a
  // cut that counted units would keep only half of them.
  const QString street = emoji.repeated(maintenance::kFieldLimit + 1);
  // With e and its accent counted as one, this is 10002 characters: 5000, the quote, and 5001
  // more. The quote is doubled in the file, so counting the raw text instead of the cell's value
  // would cut one character too early.
  const QString notesLine = accented.repeated(maintenance::kFieldLimit / 2) + "\"" +
                            accented.repeated(maintenance::kFieldLimit / 2 + 1);
  // Two lines of 500000 n with their line feeds, and one more n: 1000003 characters, 3 past the
  // limit.
  const QString notes = (QString(maintenance::kNotesLimit / 2, 'n') + '\n').repeated(2) + 'n';
  const QString file = "Company,Street,Contact,Notes\r\nLong,\"" + street + "\",Ann,\"" +
                       QString(notesLine).replace("\"", "\"\"") + "\"\r\nLong,,,\"" + notes +
                       "\"\r\n";
  const Imported imported = import(file.toUtf8());
  // One string for both messages also checks that Notes is told directly after Street.
  QVERIFY2(imported.out.contains("line 2: Street is cut to 10000 characters\n"
                                 "line 2: Notes is cut to 10000 characters\n"),
           qPrintable(imported.out.left(300)));
  QVERIFY2(imported.out.contains("line 3: The notes document is cut to 1000000 characters\n"),
           qPrintable(imported.out.left(300)));
  QCOMPARE(imported.book.size(), 1);
  // The notes are cut first and their line feeds turned into CR LF afterwards, so the stored text
  // may pass the limit: 500000 n, one line feed and 499999 n make 1000000 characters, stored as
  // 1000001.
  const QString expected =
      "Long; Street: " + emoji.repeated(maintenance::kFieldLimit) +
      "; notes: " + notes.left(maintenance::kNotesLimit).replace("\n", "\r\n") +
      " / Ann; Notes: " + store::leftCharacters(notesLine, maintenance::kFieldLimit);
  // On failure QVERIFY prints the expression and not the two strings, which are over a million
  // characters long.
  QVERIFY(imported.book.first() == expected);
}

// Spreads five values that no field holds over a header of 100304 columns and checks that the
// report gives each one its right name.
void TestImportCsv::wideHeaderNamesWhatIsNotKept() {
  // Many empty and unknown columns, and a long name: each name told is read again from the
  // header, as far in as it is.
  QStringList header{"Company"};
  // Counted from 0, Company is column 0 and the unnamed ones are 1 to 100000. Birthday follows at
  // 100001, Extra 1 to Extra 300 at 100002 to 100301, then the long name and Hobby.
  for (int i = 0; i < 100000; ++i) header << QString();
  header << "Birthday";
  for (int i = 1; i <= 300; ++i) header << QStringLiteral("Extra %1").arg(i);
  // 70012 characters, of which the report is expected to show the first 100. The accented letter
  // is one byte in the Latin-1 file.
  const QString longName = "Anivers\u00E1rio " + QString(70000, 'h');
  header << longName << "Hobby";
  // The value for an unnamed column cannot be given here: rowOf looks cells up by name, so an
  // empty key would fill all 100000 of them.
  QMap<QString, QString> values{
      {"Company", "Wide"}, {"Birthday", "1 May"}, {"Extra 299", "x"}, {longName, "y"}};
  // No value here needs quotes, so the row can be edited by position. After "Wide" come 50000
  // commas and then the z, which puts it in the cell at 50000 counted from 0, told as "column
  // 50001".
  QString row = rowOf(header, values);
  // A value under a column without a name, and one under the last column.
  row.insert(QString("Wide").size() + 50000, "z");
  // The last two characters are the CR LF, and right before them is the empty Hobby cell, which
  // now holds chess.
  row.insert(row.size() - 2, "chess");
  QStringList headerCells = header;
  // Quoted in a copy of the header, as the name in the report and the key in VALUES are the plain
  // one.
  headerCells[headerCells.indexOf(longName)] = '"' + longName + '"';
  const QString file = headerCells.join(',') + "\r\n" + row;
  const Imported imported = import(file.toLatin1());
  QCOMPARE(imported.book, QStringList{"Wide"});
  // The text searched for stops after "1 value", so the line number is not checked here.
  for (const QString& column : {QString("column 50001"), QString("Birthday"), QString("Extra 299"),
                                store::leftCharacters(longName, 100), QString("Hobby")})
    QVERIFY2(imported.out.contains("not kept, no field holds it: " + column + " (1 value"),
             qPrintable(imported.out.left(1000)));
}

QTEST_GUILESS_MAIN(TestImportCsv)
#include "test_import_csv.moc"
