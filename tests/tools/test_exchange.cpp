/*
 * Drives the command-line tool's export, import and duplicates commands on customer books built in
 * ProgramFolder directories, then checks its exit codes, messages and files and the rows left in
 * the tables. Most tests fill a book through the folder, run the tool through ToolRunner and read
 * the result back with bookContents or a direct query. Tests that feed the import take their files
 * from writeFile, byte literals or a pipe. Where nothing may change, the database is compared
 * before and after the run. Only the name key test calls the store directly, without the tool.
 */
#include <sys/stat.h>

#include <QFile>
#include <QTest>
#include <thread>

#include "store/book_rows.h"
#include "store/textkey.h"
#include "support/program_folder.h"
#include "tool_runner.h"

using testsupport::fileContents;
using testsupport::ProgramFolder;
using testsupport::ToolRunner;

namespace {

using Rows = QList<QVariantList>;

// Every company and contact of the customer book with their fields, Null read as empty.
Rows bookContents(const ProgramFolder& folder) {
  // Gives 16 columns: the company, its nine fields, the contact and its five fields. The left
  // joins keep companies without data or contacts, and ordering by rowid makes the order of
  // insertion part of every comparison.
  return folder.rows(
      "SELECT r.ref, ifnull(d.ref1,''), ifnull(d.ref2,''), ifnull(d.ref3,''), "
      "ifnull(d.ref4,''), ifnull(d.ref5,''), ifnull(d.ref6,''), ifnull(d.ref7,''), "
      "ifnull(d.ref8,''), ifnull(d.ref9,''), ifnull(c.com,''), ifnull(cd.ref10,''), "
      "ifnull(cd.ref11,''), ifnull(cd.ref12,''), ifnull(cd.ref13,''), ifnull(cd.ref14,'') "
      "FROM clientesRef r LEFT JOIN clientesRefData d ON d.ref = r.ref "
      "LEFT JOIN clientesRefCom c ON c.ref = r.ref "
      "LEFT JOIN clientesRefComData cd ON cd.ref = c.ref AND cd.com = c.com "
      "ORDER BY r.rowid, c.rowid");
}

// The file is closed, and so flushed, when this returns, so a tool started afterwards reads all of
// the content.
void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Companies and contacts whose texts hold what files find hardest.
void fillAwkward(const ProgramFolder& folder) {
  // Holds the separators of both CSV and vCard, quotes, and a backslash at the very end, where a
  // missed escape would swallow the separator after it. The contacts below link to the company by
  // this same text.
  const QString company = "Sá, \"Filhos\"; Lda \\";
  // The line break within the street and the blank at the end of "Porto " must survive as they
  // are; an import that trimmed or normalised values would fail here.
  folder.addReference("clientes", company,
                      {"Rua da Boavista, 1\r\n2.º esq.", "Porto", "4050-102", "Porto ", "",
                       "Portugal", "http://sá.pt/a;b", "PT 500 000 000", "12,5 km"});
  // The emoji takes two UTF-16 units and four UTF-8 bytes. The note has a lone LF and a lone CR,
  // which must not turn into each other or into CRLF.
  folder.addContact(
      "clientes", company, "Ana 😀 O'Neil",
      {"+351 22 000 00 00", "22 111", "912 345 678", "ana@sá.pt", "line 1\nline 2\rend"});
  // Sixty letters of two bytes each make 120 bytes, more than one vCard line of 75 octets holds,
  // so this note has to be folded.
  folder.addContact("clientes", company, "مرحبا بالعالم",
                    {"", "", "", "", QString(60, QChar(0x00E9))});
  // A company with neither fields nor contacts must still get a card or row of its own.
  folder.addReference("clientes", "Empty, Ltd.");
  folder.addReference("clientes", "שלום Co", {"", "", "", "", "", "Israel"});
  // The blanks at the front are part of the name, and the contact has no fields at all.
  folder.addContact("clientes", "שלום Co", "  leading blanks", {});
}

}  // namespace

// Qt Test runs the slots in order of declaration and calls a test once for each row of its _data
// function. The class has no members, so no test depends on what another left behind.
class TestExchange : public QObject {
  Q_OBJECT

 private slots:
  void exactRoundTrip_data();
  void exactRoundTrip();
  void exportLinksRowsAsTheProgramDoes();
  void nameKeysFromTextAndFromUtf8Agree_data();
  void nameKeysFromTextAndFromUtf8Agree();
  void importFromOthers_data();
  void importFromOthers();
  void badFilesChangeNothing_data();
  void badFilesChangeNothing();
  void mergesByName();
  void inputThatCannotBeMapped();
  void tenThousandContacts();
  void duplicates();
};

// The expected beginning proves that --format took effect; without it the round trip would pass in
// whatever format the tool wrote.
void TestExchange::exactRoundTrip_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<QByteArray>("begins");
  QTest::newRow("vCard 4.0") << "vcard" << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\n");
  QTest::newRow("vCard 3.0") << "vcard3" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n");
  QTest::newRow("CSV") << "csv" << QByteArray("Company,Street,Locality,");
}

// Exports a book, imports that file into an empty book and exports again. The two files and the
// two books must then be equal.
void TestExchange::exactRoundTrip() {
  QFETCH(QString, format);
  QFETCH(QByteArray, begins);
  ProgramFolder source;
  fillAwkward(source);
  ProgramFolder target;
  // The names have no extension and the import is not told the format, so it has to recognise it
  // from the content.
  const QString first = source.path() + "/first", second = source.path() + "/second";
  ToolRunner tool;
  QCOMPARE(tool.run({"export", "--db", source.database(), "--format", format, first}).code, 0);
  QVERIFY(fileContents(first).startsWith(begins));
  const auto result = tool.run({"import", "--db", target.database(), first});
  QCOMPARE(result.code, 0);
  // The six are the three companies and three contacts of fillAwkward.
  QVERIFY2(result.out.contains("6 added, 0 changed, 0 unchanged, 0 skipped"),
           qPrintable(result.out));
  QCOMPARE(tool.run({"export", "--db", target.database(), "--format", format, second}).code, 0);
  // Equal files alone would not reveal a value that the export drops both times; comparing the
  // books does.
  QCOMPARE(fileContents(second), fileContents(first));
  QCOMPARE(bookContents(target), bookContents(source));
  // Only vCard lines are folded. Splitting at LF leaves the CR on each line, hence 76 and not 75.
  if (format != "csv") {
    for (const QByteArray& line : fileContents(first).split('\n'))
      QVERIFY2(line.size() <= 76, line.constData());  // 75 octets and the CR
  }

  // To standard output when no file is named.
  const auto toOutput = tool.run({"export", "--db", source.database(), "--format", format});
  QCOMPARE(toOutput.out.toUtf8(), fileContents(first));
}

void TestExchange::exportLinksRowsAsTheProgramDoes() {
  // Rows in any order, as other tools or years of use leave them: names link ignoring case,
  // the first data row of a name counts, a name listed twice is listed once, a contact of an
  // unlisted company is left out, and bytes that are not UTF-8 read as the program reads them.
  ProgramFolder folder;
  // Only the first row for alpha may count, so A1 is expected and A2 is not. The bytes 41 FF 42
  // are A, a byte invalid in UTF-8, and B.
  folder.exec(
      "INSERT INTO clientesRefData (ref, ref2, ref3) VALUES ('GAMMA', 'G1', CAST(X'41FF42' AS "
      "TEXT)), ('alpha', 'A1', NULL), ('Alpha', 'A2', NULL), ('Émile', 'E1', NULL)");
  // Five rows but four names, as ALPHA repeats alpha.
  folder.exec(
      "INSERT INTO clientesRef (ref) VALUES ('alpha'), ('beta'), ('ALPHA'), ('émile'), "
      "('gamma')");
  // Of five rows three contacts remain: ann repeats Ann, and Orphan belongs to a company that is
  // not listed.
  folder.exec(
      "INSERT INTO clientesRefCom (ref, com) VALUES ('gamma', 'Zoe'), ('alpha', 'Ann'), "
      "('ALPHA', 'ann'), ('nobody', 'Orphan'), ('alpha', 'Bob')");
  // The row with a-phone comes before the one with later, so Ann gets a-phone although the case of
  // both her names differs.
  folder.exec(
      "INSERT INTO clientesRefComData (ref, com, ref10) VALUES ('alpha', 'Bob', 'b-phone'), "
      "('ALPHA', 'ANN', 'a-phone'), ('alpha', 'ann', 'later'), ('gamma', 'zoe', 'z'), "
      "('nobody', 'Orphan', 'o')");
  const QString file = folder.path() + "/book.csv";
  ToolRunner tool;
  const auto result = tool.run({"export", "--db", folder.database(), "--format", "csv", file});
  QCOMPARE(result.code, 0);
  QVERIFY2(result.out.contains("exported 4 companies and 3 contacts"), qPrintable(result.out));
  const QByteArray written = fileContents(file);
  // A company with contacts has one line per contact and none of its own, so four companies and
  // three contacts give five lines. The invalid byte comes out as U+FFFD, EF BF BD in UTF-8. The
  // literal is split before B because B is a hexadecimal digit and would be read as part of the
  // escape.
  QCOMPARE(written.mid(written.indexOf('\n') + 1), QByteArray("alpha,,A1,,,,,,,,Ann,a-phone,,,,\r\n"
                                                              "alpha,,A1,,,,,,,,Bob,b-phone,,,,\r\n"
                                                              "beta,,,,,,,,,,,,,,,\r\n"
                                                              "émile,,E1,,,,,,,,,,,,,\r\n"
                                                              "gamma,,G1,A\xEF\xBF\xBD"
                                                              "B,,,,,,,Zoe,z,,,,\r\n"));
}

void TestExchange::nameKeysFromTextAndFromUtf8Agree_data() {
  // The export links rows by keys made from the store's UTF-8, the import by keys made from
  // text: both must say the same names are one.
  QTest::addColumn<QString>("name");
  // The characters @, [, ` and { stand directly beside A, Z, a and z, so a case range that is off
  // by one would alter them.
  QTest::newRow("letters around the alphabet's edges") << "@AZ[`az{ 09~";
  QTest::newRow("longer than a word") << "Sociedade de Pesca do Norte, Lda.";
  QTest::newRow("accents") << "Émile & Fils, Ótica";
  // The upper case of ß is SS, so a key made through upper case changes length.
  QTest::newRow("upper case longer than lower") << "straße";
  // Characters of one, two and four bytes in turn, with ASCII again after the emoji.
  QTest::newRow("emoji after ASCII") << "Café 😀 Bar and more text";
  QTest::newRow("empty") << "";
}

void TestExchange::nameKeysFromTextAndFromUtf8Agree() {
  QFETCH(QString, name);
  // The key starts with text already in it, to show that appendNameKey adds to the buffer and
  // leaves what it held.
  QByteArray key = "prefix";
  store::appendNameKey(key, name.toUtf8());
  QCOMPARE(QString::fromUtf8(key), "prefix" + store::nameKey(name));
}

void TestExchange::importFromOthers_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<Rows>("expected");
  QTest::addColumn<QString>("says");
  // Builds a row in the column order of bookContents. QStringList::value gives an empty string
  // past the end of the list, so trailing fields can be left out.
  const auto row = [](const QString& company, const QStringList& companyFields,
                      const QString& contact, const QStringList& contactFields) {
    QVariantList values{company};
    for (int i = 0; i < 9; ++i) values << companyFields.value(i);
    values << contact;
    for (int i = 0; i < 5; ++i) values << contactFields.value(i);
    return values;
  };
  QTest::newRow("vCard 3.0, folded, escaped, typed telephones")
      << QByteArray(
             "BEGIN:VCARD\nVERSION:3.0\nN:Doe;John;;Dr.;\nFN:John Doe\n"
             "ORG:Acme\\, Inc.;Sales\nitem1.EMAIL;type=INTERNET;type=pref:john@ac\n me.com\n"
             "TEL;TYPE=CELL:+1 555\nTEL;TYPE=WORK,FAX:+1 556\nTEL;TYPE=WORK:+1 557\n"
             "ADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\nNOTE:a\\nb\nEND:VCARD\n")
      << Rows{row("Acme, Inc.", {"1 Main St", "", "62701", "Springfield, IL", "", "USA"},
                  "John Doe", {"+1 557", "+1 556", "+1 555", "john@acme.com", "a\nb"})}
      << "add contact Acme, Inc. / John Doe";
  QTest::newRow("a person without ORG is a company of that name")
      << QByteArray(
             "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Silva;Maria;;;\r\nTEL;VALUE=uri:tel:+351-1\r\n"
             "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nTEL:5\r\nEND:VCARD\r\n")
      << Rows{row("Maria Silva", {}, "Maria Silva", {"+351-1"})}
      << "line 6: skipped, it has no name";
  // ORG does not declare quoted-printable, so its final = is text and must not join the TEL line
  // to it.
  QTest::newRow("vCard 2.1 quoted-printable")
      << QByteArray(
             "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Jos=C3=A9\n"
             "ORG:Caf=\nTEL;CELL:9\nEND:VCARD\n")
      << Rows{row("Caf=", {}, "José", {"", "", "9"})} << "add contact Caf= / José";
  // The = at a line end joins the lines of FN into "José Silva". The next property is folded with
  // a blank instead, so both ways of continuing a line must work in one card.
  QTest::newRow("vCard 2.1 quoted-printable soft line breaks, then a folded line")
      << QByteArray(
             "BEGIN:VCARD\nVERSION:2.1\nFN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Jos=\n"
             "=C3=A9 Sil=\nva\nORG:Ac\n me\nEND:VCARD\n")
      << Rows{row("Acme", {}, "José Silva", {})} << "add contact Acme / José Silva";
  // E9 on its own is not valid UTF-8, so the file is read as Latin-1. Of the two blanks before Bar
  // one marks the fold and the other stays in the name.
  QTest::newRow("vCard in Latin-1 after blank lines")
      << QByteArray("\r\n \nBEGIN:VCARD\nVERSION:3.0\nFN:Jos\xE9\nORG:Caf\xE9\n  Bar\nEND:VCARD\n")
      << Rows{row("Café Bar", {}, "José", {})} << "add contact Café Bar / José";
  // Semicolons separate the fields, yet the quoted one stays in the company name. First and last
  // name are joined, and a line of separators alone is skipped for lack of a name.
  QTest::newRow("CSV of another address book, Latin-1, semicolons")
      << QByteArray(
             "First Name;Last Name;Company;Business Phone;E-mail Address;City\r\n"
             "Jos\xE9;M\xFCller;\"Caf\xE9; Bar\";123;jm@x.pt;Lisboa\r\n;;;;;\r\n")
      << Rows{row("Café; Bar", {"", "", "", "Lisboa"}, "José Müller", {"123", "", "", "jm@x.pt"})}
      << "line 3: skipped, it has no name";
  // The byte order mark must not become part of the first heading. The first record spans two
  // lines and has no contact, so it adds only a company; the second adds a company and a contact,
  // three in all.
  QTest::newRow("CSV company rows and quoted newlines")
      << QByteArray("\xEF\xBB\xBForganization,notes,name\n\"A\nB\",\"x, \"\"y\"\"\",\nC,,Zé\n")
      << Rows{row("A\nB", {}, "", {}), row("C", {}, "Zé", {})} << "3 added";
}

void TestExchange::importFromOthers() {
  QFETCH(QByteArray, file);
  QFETCH(Rows, expected);
  QFETCH(QString, says);
  ProgramFolder folder;
  const QString path = folder.path() + "/in";
  writeFile(path, file);
  ToolRunner tool;
  const auto result = tool.run({"import", "--db", folder.database(), path});
  QCOMPARE(result.code, 0);
  QVERIFY2(result.out.contains(says), qPrintable(result.out));
  QCOMPARE(bookContents(folder), expected);
}

// The second column is text the error output must contain, mostly the line at which the problem is
// reported.
void TestExchange::badFilesChangeNothing_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("says");
  // The length is given because the literal contains a zero byte, at which the constructor would
  // otherwise stop.
  QTest::newRow("binary") << QByteArray("SQLite format 3\0\1\2", 18) << "binary data";
  QTest::newRow("plain text") << QByteArray("Dear John,\nhow are you?\n") << "line 1: this is not";
  QTest::newRow("vCard cut short")
      << QByteArray("BEGIN:VCARD\nFN:A\nORG:B\nEND:VCARD\nBEGIN:VCARD\nFN:C\n")
      << "line 5: the card";
  QTest::newRow("vCard line outside any card")
      << QByteArray("BEGIN:VCARD\nFN:A\nEND:VCARD\nFN:B\n") << "line 4: this line is outside";
  QTest::newRow("CSV quote left open")
      << QByteArray("Company,Notes\nA,x\nB,\"open\n") << "line 3: a quoted";
  // Two headings allow two fields, and the last line has three.
  QTest::newRow("CSV row too long")
      << QByteArray("Company,Notes\nA,x\nB,y,z\n") << "line 3: 3 fields";
  QTest::newRow("empty") << QByteArray() << "line 1";
  QTest::newRow("100 MB of text") << QByteArray(100 << 20, 'x').replace(70, 1, "\n") << "line 1";
  QByteArray cut("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nEND:VCARD\r\n");
  cut = cut.repeated(200000) + "BEGIN:VCARD\r\nFN:Cut sh";
  QTest::newRow("large vCard cut short") << cut << "line 800001: the card";
}

void TestExchange::badFilesChangeNothing() {
  QFETCH(QByteArray, file);
  QFETCH(QString, says);
  ProgramFolder folder;
  // The book already has a company A, as several of the files do, so an import that stopped
  // halfway could show as a change to it.
  folder.addReference("clientes", "A", {"kept"});
  const QString path = folder.path() + "/in";
  writeFile(path, file);
  // Comparing the whole database file also covers tables that bookContents does not read.
  const QByteArray before = fileContents(folder.database());
  ToolRunner tool;
  const auto result = tool.run({"import", "--db", folder.database(), path});
  QCOMPARE(result.code, 1);
  QVERIFY2(result.err.contains(says), qPrintable(result.err));
  QVERIFY(result.err.contains("nothing was imported"));
  QCOMPARE(fileContents(folder.database()), before);
}

void TestExchange::mergesByName() {
  ProgramFolder folder;
  folder.addReference("clientes", "Água Lda", {"Old street", "Braga"});
  folder.addContact("clientes", "Água Lda", "Rui", {"1", "", "", "old@x.pt"});
  const QString path = folder.path() + "/in.csv";
  // The first row changes the street and Rui's e-mail. The second adds Eva, and its empty street
  // erases nothing. The third repeats what the first has set, and its empty telephone leaves the 1
  // in place. Braga stays because the file has no column for it.
  writeFile(path,
            "Company,Street,Contact,E-mail,Telephone\r\n"
            "ÁGUA LDA,New street,rui,new@x.pt,1\r\n"
            "água lda,,Eva,,\r\n"
            "Água Lda,New street,RUI,new@x.pt,\r\n");
  ToolRunner tool;
  const Rows before = bookContents(folder);
  auto result = tool.run({"import", "--db", folder.database(), "--dry-run", path});
  QCOMPARE(result.code, 0);
  QVERIFY2(result.out.contains("change company Água Lda: Street\n"
                               "change contact Água Lda / Rui: E-mail\n"
                               "add contact Água Lda / Eva\n"),
           qPrintable(result.out));
  // The third row counts as unchanged even in a dry run, so each row is compared with the book as
  // the rows before it would leave it.
  QVERIFY(result.out.contains("1 added, 2 changed, 1 unchanged, 0 skipped"));
  QCOMPARE(bookContents(folder), before);

  QCOMPARE(tool.run({"import", "--db", folder.database(), path}).code, 0);
  QCOMPARE(folder.value("SELECT count(*) FROM clientesRef").toInt(), 1);
  QCOMPARE(folder.value("SELECT count(*) FROM clientesRefData").toInt(), 1);
  // Cells left empty for Eva are stored as Null. The extra parentheses keep the macro from
  // splitting the braced list at its commas.
  QCOMPARE(folder.rows("SELECT com, ref10, ref13 FROM clientesRefComData ORDER BY rowid"),
           (Rows{{"Rui", "1", "new@x.pt"}, {"Eva", QVariant(), QVariant()}}));
  QCOMPARE(folder.rows("SELECT ref1, ref2 FROM clientesRefData"), (Rows{{"New street", "Braga"}}));

  // Names longer than the lists take are cut as the program cuts them, and said so.
  const QString company = QString(98, 'c') + "  tail", contact = QString(49, 'p') + " tail";
  // Cut to 100 characters, the company is 98 letters and two blanks, and the blanks then go too;
  // the contact's 50 become 49 in the same way. The second row, in upper case, must match the
  // first after its own cut.
  writeFile(path, ("Company,Contact,Street\r\n" + company + "," + contact + ",Long way\r\n" +
                   company.toUpper() + "," + contact + ",\r\n")
                      .toUtf8());
  result = tool.run({"import", "--db", folder.database(), path});
  QCOMPARE(result.code, 0);
  QVERIFY2(result.out.contains("line 2: the company name is cut to 100 characters\n"
                               "add company " +
                               QString(98, 'c') +
                               "\n"
                               "line 2: the contact name is cut to 50 characters\n"
                               "add contact " +
                               QString(98, 'c') + " / " + QString(49, 'p') +
                               "\n"
                               "line 3: the company name is cut to 100 characters\n"
                               "line 3: the contact name is cut to 50 characters\n"
                               "2 added, 0 changed, 1 unchanged"),
           qPrintable(result.out));
  QCOMPARE(folder.rows("SELECT ref, ref1 FROM clientesRefData WHERE length(ref) > 50"),
           (Rows{{QString(98, 'c'), "Long way"}}));
}

void TestExchange::inputThatCannotBeMapped() {
  ProgramFolder folder;
  ToolRunner tool;
  // A pipe is read whole, in pieces.
  const QString fifo = folder.path() + "/in.pipe";
  QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Opening a pipe for writing waits until a reader opens it, so the writer needs a thread of its
  // own while the tool runs.
  std::thread writer([&] {
    QFile pipe(fifo);
    if (pipe.open(QIODevice::WriteOnly))
      pipe.write(QByteArray("Company,Street\r\n") + QByteArray("Piped,Rua 1\r\n"));
  });
  auto result = tool.run({"import", "--db", folder.database(), fifo});
  // Joined before any check, because a failing QCOMPARE returns at once and destroying a thread
  // that is still joinable ends the program.
  writer.join();
  QCOMPARE(result.code, 0);
  QCOMPARE(folder.rows("SELECT ref, ref1 FROM clientesRefData"), (Rows{{"Piped", "Rua 1"}}));

  // An input without an end stops at the limit, with a message, and changes nothing.
  const QByteArray before = fileContents(folder.database());
  // /dev/zero never reports an end of file, so only a limit on the bytes read can stop the import.
  result = tool.run({"import", "--db", folder.database(), "/dev/zero"});
  QCOMPARE(result.code, 1);
  QVERIFY2(result.err.contains("/dev/zero: it goes on past 512 MiB"), qPrintable(result.err));
  QVERIFY(result.err.contains("nothing was imported"));
  QCOMPARE(fileContents(folder.database()), before);
}

void TestExchange::tenThousandContacts() {
  ProgramFolder folder;
  QByteArray file;
  // Integer division gives four consecutive people the same company: 0 to 3 go to Company 0, and
  // 10000 people make 2500 companies.
  for (int i = 0; i < 10000; ++i)
    file += QString(
                "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Person %1\r\nORG:Company %2\r\n"
                "EMAIL:p%1@x.pt\r\nEND:VCARD\r\n")
                .arg(i)
                .arg(i / 4)
                .toUtf8();
  const QString path = folder.path() + "/many.vcf";
  writeFile(path, file);
  ToolRunner tool;
  QCOMPARE(tool.run({"import", "--db", folder.database(), path}).code, 0);
  QCOMPARE(folder.value("SELECT count(*) FROM clientesRefCom").toInt(), 10000);
  QCOMPARE(folder.value("SELECT count(*) FROM clientesRef").toInt(), 2500);
  const QString again = folder.path() + "/again.vcf";
  // With no --format the export writes vCard. Every company here has contacts, so there is one
  // card per contact and no more.
  QCOMPARE(tool.run({"export", "--db", folder.database(), again}).code, 0);
  QCOMPARE(fileContents(again).count("BEGIN:VCARD"), 10000);
}

void TestExchange::duplicates() {
  ProgramFolder folder;
  // São Filhos falls into two groups: by tax number with Other, where blanks and case are ignored,
  // and by name with the next company, where accents, punctuation and case are ignored.
  folder.addReference("clientes", "São Filhos, Lda", {"", "", "", "", "", "", "", "PT 500 100"});
  folder.addReference("clientes", "sao-filhos lda");
  folder.addReference("clientes", "Other", {"", "", "", "", "", "", "", "pt500100"});
  folder.addReference("clientes", "Unrelated", {"", "", "", "", "", "", "", "PT 999"});
  folder.addContact("clientes", "Other", "Ana", {"", "", "", "Ana@X.pt"});
  // Differs from Other's Ana by case and a leading blank, which must not keep the two addresses
  // apart.
  folder.addContact("clientes", "Unrelated", "Ana M.", {"", "", "", " ana@x.pt"});
  // Rui and Eva both have an empty e-mail, and empty values must not form a group.
  folder.addContact("clientes", "Unrelated", "Rui", {"", "", "", ""});
  folder.addContact("clientes", "Other", "Eva", {"", "", "", ""});
  const QByteArray before = fileContents(folder.database());
  ToolRunner tool;
  const auto result = tool.run({"duplicates", "--db", folder.database()});
  QCOMPARE(result.code, 0);
  // The whole output is compared, so an extra group would fail as well. Each heading shows the
  // value as the first member has it stored.
  QCOMPARE(result.out,
           "Same tax number PT 500 100:\n  São Filhos, Lda\n  Other\n"
           "Same name:\n  São Filhos, Lda\n  sao-filhos lda\n"
           "Same e-mail address Ana@X.pt:\n  Other / Ana\n  Unrelated / Ana M.\n"
           "3 group(s) of possible duplicates in the customers book\n");
  QCOMPARE(fileContents(folder.database()), before);
}

// Runs on QCoreApplication, so no display is needed. The include below it brings in the
// meta-object code that a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
