// wiku-db find on real books, in a file and with --server on a server: one line per company
// found, the exit code telling whether anything was, the book chosen by --book, and companies
// brought in by an import found at once.
#include <QFile>
#include <QTest>

#include "store/statements.h"
#include "support/engine_books.h"
#include "tool_runner.h"

using testsupport::EngineBooks;
using testsupport::ToolRunner;

class TestFindCommand : public QObject {
  Q_OBJECT

 private slots:
  // Rows added here are global data: Qt Test repeats every test function, with all its own rows,
  // for each engine.
  void initTestCase_data() { testsupport::addEngineRows(); }

  // Runs before every single row, so each one starts with newly filled books.
  void init() {
    WIKU_REQUIRE_ENGINE();
    m_books = std::make_unique<EngineBooks>(testsupport::currentEngine());
    // In a book held in a file the memo tables are created here, before addNotes is called below.
    if (!m_books->isServer())
      for (const QString& statement : store::memoTableCreation()) m_books->exec(statement);
    m_books->addReference("clientes", "José Ótica Lda", {"Rua Augusta 120", "Lisboa"});
    m_books->addContact("clientes", "José Ótica Lda", "Maria Silva",
                        {"+351 21 342 1234", "", "", "maria.silva@otica.pt"});
    // The tab matters: find separates its columns with tabs, so this one has to come out as a
    // blank.
    m_books->addNotes("clientes", "José Ótica Lda", "Pagamento a 30 dias\r\nCliente\tdesde 2019");
    m_books->addReference("clientes", "Jose Ferreira", {"", "Porto"});
    m_books->addReference("fornecedores", "Ótica Central", {"", "Lisboa"});
  }

  void cleanup() { m_books.reset(); }

  // A line of output is company, contact, field and text, separated by tabs; the contact is empty
  // when the match is in the company itself.
  void linesAndExitCode_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("code");
    // The stored number has blanks and a country code, but its digits contain 213421234.
    QTest::newRow("a phone number by its digits")
        << QStringList{"213421234"} << "José Ótica Lda\tMaria Silva\tphone\t+351 21 342 1234\n"
        << 0;
    QTest::newRow("the line of the notes, one line")
        << QStringList{"2019"} << "José Ótica Lda\t\tnotes\tCliente desde 2019\n"
        << 0;
    // Ótica Central would match too, but it is a supplier and must not appear.
    QTest::newRow("best first, customers only by default")
        << QStringList{"otica"} << "José Ótica Lda\t\tname\tJosé Ótica Lda\n"
        << 0;
    QTest::newRow("the other book")
        << QStringList{"lisboa", "--book", "suppliers"} << "Ótica Central\t\tlocality\tLisboa\n"
        << 0;
    // The words are found in different fields, jose in the name and porto in the locality. José
    // Ótica Lda has only the first and is left out.
    QTest::newRow("every word in one company")
        << QStringList{"jose porto"} << "Jose Ferreira\t\tname\tJose Ferreira\n"
        << 0;
    QTest::newRow("nothing found") << QStringList{"xyz"} << "" << 1;
    // The -- ends the options, so the text may begin with a hyphen. Were OR taken as an operator,
    // porto alone would find Jose Ferreira.
    QTest::newRow("query syntax is text")
        << QStringList{"--", "-jose OR \"porto\" NEAR*"} << "" << 1;
  }
  void linesAndExitCode() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(int, code);
    const auto result = ToolRunner().run(command("find") + arguments);
    QCOMPARE(result.out, out);
    QCOMPARE(result.code, code);
  }

  // The first find runs before the import, so the last one passes only if the search also takes in
  // companies added since.
  void importedCompaniesAreFound() {
    QCOMPARE(ToolRunner().run(command("find") << "lisboa").code, 0);
    const QString path = m_books->folder().path() + "/in.csv";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Company,Street,Contact,Mobile\r\nImportada Lda,Rua Nova,Ana,912 345 678\r\n");
    // Closed here because the tool reads the file while this object still exists, and buffered
    // data might not be on disk yet.
    file.close();
    QCOMPARE(ToolRunner().run(command("import") << path).code, 0);
    const auto result = ToolRunner().run(command("find") << "912345678");
    QCOMPARE(result.out, QStringLiteral("Importada Lda\tAna\tmobile\t912 345 678\n"));
  }

 private:
  // NAME with the option naming the books: the file, or the server.
  QStringList command(const QString& name) const {
    if (m_books->isServer()) return {name, "--server", m_books->server()->conninfo()};
    return {name, "--db", m_books->folder().database()};
  }

  std::unique_ptr<EngineBooks> m_books;
};

QTEST_MAIN(TestFindCommand)
#include "test_find_command.moc"
