// The clipboard address blocks, the mailing list and the writing of a text file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "output/address_blocks.h"
#include "output/mailing_list.h"
#include "output/text_file.h"

using output::ShownAddress;

namespace {

// The two leading blanks belong to the caption. The expected line "  Po Box 1234" shows that the
// block keeps them and puts one blank before the number.
const QString kPoBoxUk = QStringLiteral("  Po Box");

// The values go in by position and are texts throughout, so reordering the members of ShownAddress
// would shift them without a compile error. The base address has no post-office box; the rows
// below change one or two members of a copy.
ShownAddress acme() {
  return {"ACME", "Ana Silva", "Rua A 1", "Porto", "4000-001", "", "", "Portugal"};
}

// A file that cannot be opened yields a marker instead of empty bytes, so a failed comparison
// tells a missing file from an empty one.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

// addColumn and QFETCH look the column type up in Qt's meta-type system. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ShownAddress)

class TestOutput : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs slots by name: blocks_data() fills the table first, then blocks() runs once for
  // each row.
  void blocks_data();
  void blocks();
  void mailingList_data();
  void mailingList();
  void replaceWritesUtf8Whole();
  void replaceRefuses_data();
  void replaceRefuses();
};

void TestOutput::blocks_data() {
  QTest::addColumn<ShownAddress>("address");
  QTest::addColumn<QString>("poBoxCaption");
  QTest::addColumn<QString>("postal");
  QTest::addColumn<QString>("street");

  // "Att." is joined to the contact with no blank, and the last line ends in CR LF like the
  // others.
  const QString street = "ACME\r\nAtt.Ana Silva\r\nRua A 1\r\nPorto\r\n4000-001\r\nPortugal\r\n";
  QTest::newRow("no post-office box") << acme() << kPoBoxUk << street << street;

  // With box and post office both given, their two lines replace street, locality and postal code
  // in the postal block, while name, contact and country stay. The street block ignores both.
  ShownAddress box = acme();
  box.postOffice = "4001-901 Porto";
  box.poBox = "1234";
  QTest::newRow("post-office box, English")
      << box << kPoBoxUk
      << "ACME\r\nAtt.Ana Silva\r\n  Po Box 1234\r\n4001-901 Porto\r\nPortugal\r\n"
      << street;
  QTest::newRow("post-office box, Portuguese")
      << box << "Apartado"
      << "ACME\r\nAtt.Ana Silva\r\nApartado 1234\r\n4001-901 Porto\r\nPortugal\r\n"
      << street;

  // A box number without its post office is not enough: the postal block falls back to the street
  // lines.
  ShownAddress boxOnly = acme();
  boxOnly.poBox = "1234";
  QTest::newRow("box without post office") << boxOnly << kPoBoxUk << street << street;

  // Without a contact the whole line goes, the "Att." prefix included.
  ShownAddress noContact = acme();
  noContact.contact.clear();
  const QString withoutAtt = "ACME\r\nRua A 1\r\nPorto\r\n4000-001\r\nPortugal\r\n";
  QTest::newRow("no contact") << noContact << kPoBoxUk << withoutAtt << withoutAtt;

  ShownAddress gaps = acme();
  gaps.locality.clear();
  gaps.country.clear();
  const QString gapless = "ACME\r\nAtt.Ana Silva\r\nRua A 1\r\n4000-001\r\n";
  QTest::newRow("empty sources left out") << gaps << kPoBoxUk << gapless << gapless;

  // QString treats null and empty as equal in a comparison, so this row does not fix which of the
  // two comes back.
  QTest::newRow("all empty") << ShownAddress{} << kPoBoxUk << QString() << QString();

  // Values are copied as they are: blanks, quotes, tabs, right-to-left text and emoji.
  const ShownAddress odd{" O'Brien \"&\" Co ", "\tZoë", "  ", "شارع ١", "😀", "", "", "x"};
  // The third line is two blanks: a blank value keeps its line, and just an empty one loses it.
  const QString oddBlock = " O'Brien \"&\" Co \r\nAtt.\tZoë\r\n  \r\nشارع ١\r\n😀\r\nx\r\n";
  QTest::newRow("odd characters kept") << odd << kPoBoxUk << oddBlock << oddBlock;

  ShownAddress longName = acme();
  longName.reference = QString(10000, 'r');
  // replace() changes the string it is called on, so it works on a copy of the constant street.
  QTest::newRow("10,000-character name")
      << longName << kPoBoxUk << QString(street).replace("ACME", longName.reference)
      << QString(street).replace("ACME", longName.reference);
}

void TestOutput::blocks() {
  QFETCH(ShownAddress, address);
  QFETCH(QString, poBoxCaption);
  QFETCH(QString, postal);
  QFETCH(QString, street);
  QCOMPARE(output::postalBlock(address, poBoxCaption), postal);
  QCOMPARE(output::streetBlock(address), street);
}

void TestOutput::mailingList_data() {
  QTest::addColumn<bool>("hasTitle");
  QTest::addColumn<QVariantList>("addresses");
  QTest::addColumn<QString>("expected");
  // The rule is 40 dashes although the title has 9 letters, so its width does not follow the
  // title.
  const QString heading = "Customers\r\n" + QString(40, '-') + "\r\n";

  // The closing blank line is written even when no address comes before it.
  QTest::newRow("no addresses") << true << QVariantList{} << heading + "\r\n";
  QTest::newRow("Null and empty left out")
      << true << QVariantList{QVariant(), "", "a@x.pt"} << heading + "a@x.pt\r\n\r\n";
  QTest::newRow("duplicates and blanks kept") << true << QVariantList{"  ", "b@x.pt", "b@x.pt"}
                                              << heading + "  \r\nb@x.pt\r\nb@x.pt\r\n\r\n";
  QTest::newRow("letters outside Latin-1") << true << QVariantList{"łódź@x.pl", "日本@x.jp"}
                                           << heading + "łódź@x.pl\r\n日本@x.jp\r\n\r\n";
  // Without a title the dashes go too, but the closing blank line stays.
  QTest::newRow("unknown book: no heading") << false << QVariantList{"a@x.pt"} << "a@x.pt\r\n\r\n";
}

void TestOutput::mailingList() {
  QFETCH(bool, hasTitle);
  QFETCH(QVariantList, addresses);
  QFETCH(QString, expected);
  const std::optional<QString> title =
      hasTitle ? std::optional<QString>("Customers") : std::nullopt;
  QCOMPARE(output::mailingList(title, addresses), expected);
}

void TestOutput::replaceWritesUtf8Whole() {
  QTemporaryDir dir;
  const QString path = dir.filePath("output.txt");
  // The first text is longer than the second, so bytes left over from it would show up in the
  // final comparison.
  QVERIFY(output::replaceTextFile(path, "an old and longer list\r\n"));
  // The group may read but others may not, which differs from the 0644 a new file gets under the
  // common umask 022. Qt reports the current user's rights as separate flags, so these are masked
  // out before comparing.
  const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  QFile::setPermissions(path, mode);
  QVERIFY(output::replaceTextFile(path, "Clientes\r\nzoë@x.pt\r\n"));
  // The new file takes the place of the old one with its permissions.
  QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), mode);
  // UTF-8 without a byte-order mark, line ends as given, nothing of the old list left.
  QCOMPARE(readAll(path), QByteArray("Clientes\r\nzo\xc3\xab@x.pt\r\n"));
  // One entry in the folder means that the replacement left no second file beside the target.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"output.txt"});
}

void TestOutput::replaceRefuses_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("read-only file") << "read-only";
  QTest::newRow("folder in its place") << "folder";
  QTest::newRow("folder missing") << "missing";
  QTest::newRow("read-only folder") << "read-only folder";
}

void TestOutput::replaceRefuses() {
  QFETCH(QString, kind);
  QTemporaryDir dir;
  QString path = dir.filePath("output.txt");
  // Creates an empty output.txt; the temporary QFile closes it at the end of the statement, so the
  // next call replaces an existing file.
  QFile(path).open(QIODevice::WriteOnly);
  QVERIFY(output::replaceTextFile(path, "old\r\n"));
  if (kind == "read-only") QFile::setPermissions(path, QFile::ReadOwner);
  // The folder takes the file's name, so the listing at the end still reads "output.txt".
  if (kind == "folder") {
    QFile::remove(path);
    QVERIFY(QDir(dir.path()).mkdir("output.txt"));
  }
  if (kind == "missing") path = dir.filePath("gone/output.txt");
  if (kind == "read-only folder") {
    // Without the write right the file can still be reached and read, but no entry can be created
    // or renamed in the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Someone allowed to write anywhere (root) cannot see this failure.
    if (QFileInfo(dir.path()).isWritable()) {
      // QSKIP returns at once, so the rights come back first; QTemporaryDir needs them to delete
      // the folder.
      QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      QSKIP("the folder stays writable for this user");
    }
  }

  QVERIFY(!output::replaceTextFile(path, "new\r\n"));
  // Restored before the comparisons, because a failing one returns from the test and the folder
  // could then not be cleaned up.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // In the other two kinds the path names a folder or nothing, so there is no old text to read.
  if (kind == "read-only" || kind == "read-only folder")
    QCOMPARE(readAll(path), QByteArray("old\r\n"));
  // No temporary file is left behind.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
           QStringList{"output.txt"});
}

QTEST_GUILESS_MAIN(TestOutput)
#include "test_output.moc"
