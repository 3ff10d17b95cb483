// The find window on real widgets against real books, in a file and on a server: Ctrl+F from
// the main window, what matches and in which order, choosing a company (also of the other
// book), text that looks like query syntax, and the index following every change and
// surviving damage.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include "app/catalogue.h"
#include "app/modMain.h"
#include "app/program_database.h"
#include "common/modal_watch.h"
#include "store/book.h"
#include "store/find_index.h"
#include "store/server_book_store.h"
#include "store/statements.h"
#include "store/store_state.h"
#include "support/engine_books.h"
#include "support/message_box_answerer.h"
#include "windows/find/find_command.h"
#include "windows/find/find_results.h"
#include "windows/find/frmFind.h"
#include "windows/main/frmWiku.h"
#include "windows/main/main_window_host.h"

using testsupport::EngineBooks;

namespace {

const QString kCustomers = QStringLiteral("clientes");
const QString kSuppliers = QStringLiteral("fornecedores");

// A result row as "company|contact|field|matching parts", the parts joined by "+".
QString rowText(const QAbstractItemModel* model, int row) {
  const QModelIndex found = model->index(row, FindResults::Found);
  QStringList parts;
  for (const QVariant& part : found.data(FindResults::kMatchRole).toList())
    parts << found.data().toString().mid(part.toPoint().x(), part.toPoint().y());
  return QStringList{model->index(row, FindResults::Company).data().toString(),
                     model->index(row, FindResults::Contact).data().toString(),
                     model->index(row, FindResults::Field).data().toString(), parts.join('+')}
      .join('|');
}

QStringList rowTexts(const QTreeView* list) {
  QStringList rows;
  for (int row = 0; row < list->model()->rowCount(); ++row) rows << rowText(list->model(), row);
  return rows;
}

// Types TEXT key by key; a character no key of QTest makes arrives as a typed text would.
void type(QLineEdit* edit, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80)
      QTest::keyClick(edit, c.toLatin1());
    else
      edit->insert(QString(c));
  }
}

// The companies of the result rows.
QStringList companies(const QStringList& rows) {
  QStringList names;
  for (const QString& row : rows) names << row.section('|', 0, 0);
  return names;
}

}  // namespace

class TestFind : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    modMain::strLanguage = QStringLiteral("uk");
    catalogue::fillCatalogue(QStringLiteral("uk"), QStringLiteral("maker@example.org"));
    frmWiku::setFindOpener(findwindow::open);
  }

  void initTestCase_data() { testsupport::addEngineRows(); }

  void init() {
    WIKU_REQUIRE_ENGINE();
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("wiKu")).clear();
    m_books = std::make_unique<EngineBooks>(testsupport::currentEngine());
    // The program's own connection to the server, which each main window opens as at a start.
    if (m_books->isServer()) modMain::useServer(m_books->server()->conninfo(), {});
    exec("UPDATE abcSystem SET wiKuLeft = '1000', wiKuTop = '800', wiKuSource = ?", {kCustomers});
    if (!m_books->isServer())
      for (const QString& statement : store::memoTableCreation()) exec(statement);
    m_books->addReference(kCustomers, "José Ótica Lda", {"Rua Augusta 120", "Lisboa"});
    m_books->addContact(kCustomers, "José Ótica Lda", "Maria Silva",
                        {"+351 21 342 1234", "", "", "maria.silva@otica.pt"});
    addNotes("José Ótica Lda", "Pagamento a 30 dias\nCliente desde 2019");
    m_books->addReference(kCustomers, "Jose Ferreira & Filhos",
                          {"Avenida da Liberdade 5", "Porto"});
    m_books->addContact(kCustomers, "Jose Ferreira & Filhos", "João Pinto",
                        {"22 555 0101", "", "", "joao@ferreira.pt"});
    m_books->addReference(kCustomers, "Augusto Mendes", {"", "Braga", "", "", "", "مصر"});
    addNotes("Augusto Mendes", "Warehouse near the station");
    m_books->addReference(kCustomers, "Porto Seguro", {"", "Oriente"});
    m_books->addReference(kCustomers, "Portobello");
    m_books->addReference(kSuppliers, "Ótica Central", {"", "Lisboa"});
    m_books->addContact(kSuppliers, "Ótica Central", "Rui", {"21 000 1111"});
  }

  void cleanup() {
    if (frmWiku* main = mainhost::current()) main->close();
    QTest::qWait(0);  // destroys the closed and the replaced windows
    modMain::serverBooks().close();
    modMain::useServer({}, {});
    m_books.reset();
  }

  void matchRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("accents and case ignored")
        << "jose"
        << QStringList{"José Ótica Lda||Assignment|José",
                       "Jose Ferreira & Filhos||Assignment|Jose"};
    QTest::newRow("other book after the active one")
        << "OTICA"
        << QStringList{"José Ótica Lda||Assignment|Ótica",
                       "Ótica Central [Suppliers]||Assignment|Ótica"};
    QTest::newRow("phone by its digits")
        << "213421234" << QStringList{"José Ótica Lda|Maria Silva|Phone|21 342 1234"};
    QTest::newRow("phone by its groups")
        << "342 1234" << QStringList{"José Ótica Lda|Maria Silva|Phone|342+1234"};
    QTest::newRow("part of an e-mail address")
        << "silva@otica" << QStringList{"José Ótica Lda|Maria Silva|Email|silva+otica"};
    QTest::newRow("a word of the notes")
        << "30 dias" << QStringList{"José Ótica Lda||Notes|30+dias"};
    // The line that holds the first of the words found is shown: a word on another line has
    // nothing to mark there.
    QTest::newRow("words on two lines of the notes")
        << "2019 dias" << QStringList{"José Ótica Lda||Notes|dias"};
    QTest::newRow("a word inside another marked once")
        << "jos jose"
        << QStringList{"José Ótica Lda||Assignment|José",
                       "Jose Ferreira & Filhos||Assignment|Jose"};
    QTest::newRow("start of a word")
        << "lib" << QStringList{"Jose Ferreira & Filhos||Street address|Lib"};
    QTest::newRow("digits inside a number")
        << "42123" << QStringList{"José Ótica Lda|Maria Silva|Phone|42 123"};
    QTest::newRow("a word and digits inside a number")
        << "maria 42123" << QStringList{"José Ótica Lda|Maria Silva|Contacts|Maria"};
    // "13" is inside "+351 21 342 1234" but starts none of its numbers.
    QTest::newRow("two digits only as the start of a number") << "13" << QStringList{};
    QTest::newRow("a name before a field")
        << "augus"
        << QStringList{"Augusto Mendes||Assignment|Augus", "José Ótica Lda||Street address|Augus"};
    QTest::newRow("a whole word before a part, a name before a field")
        << "porto"
        << QStringList{"Porto Seguro||Assignment|Porto", "Portobello||Assignment|Porto",
                       "Jose Ferreira & Filhos||Address|Porto"};
    QTest::newRow("every word in one company")
        << "jose liberdade" << QStringList{"Jose Ferreira & Filhos||Assignment|Jose"};
    QTest::newRow("words spread over a company's fields and contacts")
        << "lisboa maria" << QStringList{"José Ótica Lda||Address|Lisboa"};
    QTest::newRow("right-to-left text") << "مصر" << QStringList{"Augusto Mendes||Country|مصر"};
    QTest::newRow("nothing") << "xyz" << QStringList{};
  }
  void matchRules() {
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    QCOMPARE(find(typed), rows);
  }

  // Query syntax of the engine and of SQL, and texts no company holds, are only looked for.
  void inputIsOnlyText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    const QStringList bothJose{"José Ótica Lda", "Jose Ferreira & Filhos"};
    QTest::newRow("quote") << "\"jose" << bothJose;
    QTest::newRow("star") << "jose*" << bothJose;
    QTest::newRow("minus") << "-jose" << bothJose;
    QTest::newRow("caret") << "^jose" << bothJose;
    QTest::newRow("column syntax") << "jose:porto" << QStringList{"Jose Ferreira & Filhos"};
    // As syntax, OR would also give the other company of "porto", which has no "or...".
    QTest::newRow("OR is a word") << "porto OR oriente" << QStringList{"Porto Seguro"};
    QTest::newRow("NEAR is a word") << "NEAR" << QStringList{"Augusto Mendes"};
    QTest::newRow("NEAR with distance") << "jose NEAR/2 porto" << QStringList{};
    QTest::newRow("SQL") << "jose'; DROP TABLE clientesRef; --" << QStringList{};
    QTest::newRow("only signs") << "\" * - : ^ ()" << QStringList{};
    QTest::newRow("emoji beside a word") << "jose 😀" << bothJose;
    QTest::newRow("emoji alone") << "😀" << QStringList{};
    QTest::newRow("lone combining accent") << QString(QChar(0x0301)) << QStringList{};
    QTest::newRow("10,000 letters") << QString(10000, 'a') << QStringList{};
    QString words;
    for (int i = 0; words.size() < 10000; ++i) words += QString("jose w%1 ").arg(i);
    QTest::newRow("10,000 characters of words") << words.left(10000) << QStringList{};
    QTest::newRow("a long text of one company's words")
        << QString("lisboa maria ").repeated(770) << QStringList{"José Ótica Lda"};
  }
  void inputIsOnlyText() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QCOMPARE(companies(find(typed, Pasted)), found);
    QCOMPARE(m_books->value("SELECT count(*) FROM clientesRef").toInt(), 5);
  }

  void enterShowsTheCompanyAndContact_data() {
    QTest::addColumn<QString>("from");
    QTest::newRow("reference list") << "Combo1";
    QTest::newRow("contact list") << "Combo2";
    QTest::newRow("a reference field") << "Text3";
    QTest::newRow("a contact field") << "Text14";
  }
  void enterShowsTheCompanyAndContact() {
    QFETCH(QString, from);
    frmWiku* main = openMain();
    QVERIFY(main);
    QWidget* control = main->findChild<QWidget*>(from);
    QVERIFY(control);
    control->setFocus();
    runFind(main, control, [](frmFind* find) {
      QTest::keyClicks(find->Text1, "342 1234");
      QTest::keyClick(find->Text1, Qt::Key_Return);
    });
    QCOMPARE(main->Combo1->currentText(), QStringLiteral("José Ótica Lda"));
    QCOMPARE(main->Combo2->currentText(), QStringLiteral("Maria Silva"));
    QCOMPARE(main->Text10->text(), QStringLiteral("+351 21 342 1234"));
    QCOMPARE(main->Text1->text(), QStringLiteral("Rua Augusta 120"));
  }

  void upAndDownWalkTheResults() {
    frmWiku* main = openMain();
    QVERIFY(main);
    runFind(main, main->Combo1, [](frmFind* find) {
      QTest::keyClicks(find->Text1, "porto");
      QTest::keyClick(find->Text1, Qt::Key_Down);
      QTest::keyClick(find->Text1, Qt::Key_Down);
      QTest::keyClick(find->Text1, Qt::Key_Down);  // stays on the last
      QTest::keyClick(find->Text1, Qt::Key_Up);
      QTest::keyClick(find->Text1, Qt::Key_Enter);
    });
    QCOMPARE(main->Combo1->currentText(), QStringLiteral("Portobello"));
  }

  void doubleClickShowsTheCompany() {
    frmWiku* main = openMain();
    QVERIFY(main);
    runFind(main, main->Combo1, [](frmFind* find) {
      QTest::keyClicks(find->Text1, "ferreira");
      QCOMPARE(find->List1->model()->rowCount(), 1);
      QVERIFY(QTest::qWaitForWindowExposed(find));
      const QRect cell = find->List1->visualRect(find->List1->model()->index(0, 0));
      // A double-click is a click followed by the second press.
      QTest::mouseClick(find->List1->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(find->List1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QCOMPARE(main->Combo1->currentText(), QStringLiteral("Jose Ferreira & Filhos"));
    QCOMPARE(main->Combo2->currentText(), QStringLiteral("João Pinto"));
  }

  void escapeChangesNothing() {
    frmWiku* main = openMain();
    QVERIFY(main);
    const QString shown = main->Combo1->currentText();
    runFind(main, main->Combo1, [](frmFind* find) {
      QTest::keyClicks(find->Text1, "ferreira");
      QTest::keyClick(find->Text1, Qt::Key_Escape);
    });
    QCOMPARE(main->Combo1->currentText(), shown);
    QCOMPARE(mainhost::current(), main);
  }

  void choosingTheOtherBookSwitches() {
    frmWiku* main = openMain();
    QVERIFY(main);
    runFind(main, main->Combo1, [](frmFind* find) {
      QTest::keyClicks(find->Text1, "21 000");
      QCOMPARE(rowTexts(find->List1), QStringList{"Ótica Central [Suppliers]|Rui|Phone|21+000"});
      QTest::keyClick(find->Text1, Qt::Key_Return);
    });
    QTest::qWait(0);
    frmWiku* suppliers = mainhost::current();
    QVERIFY(suppliers && suppliers != main);
    QCOMPARE(suppliers->windowTitle(), QStringLiteral("Suppliers"));
    QCOMPARE(suppliers->Combo1->currentText(), QStringLiteral("Ótica Central"));
    QCOMPARE(suppliers->Combo2->currentText(), QStringLiteral("Rui"));
    QCOMPARE(m_books->value("SELECT wiKuSource FROM abcSystem"), kSuppliers);
  }

  // More changes than a key takes in (a first index, a large import) are taken in by the
  // window a step at a time: until they are, a notice says so, and then what is typed is
  // looked for again without another key.
  void whileIndexingTheWindowSaysSo() {
    for (int i = 1; i <= 300; ++i) m_books->addReference(kCustomers, QString("Loja %1").arg(i));
    frmWiku* main = openMain();
    QVERIFY(main);
    runFind(main, main->Combo1, [](frmFind* find) {
      QVERIFY(find->Label1->isVisible());
      QCOMPARE(find->Label1->text(), catalogue::strFindIndexing);
      find->Text1->setText("loja 300");
      QCOMPARE(rowTexts(find->List1), QStringList{});
      QTRY_COMPARE_WITH_TIMEOUT(rowTexts(find->List1), QStringList{"Loja 300||Assignment|Loja+300"},
                                20000);
      QVERIFY(!find->Label1->isVisible());
    });
  }

  // What is on screen is in the file, and so in the index, before the first word is typed.
  void pendingEditsAreWrittenFirst() {
    frmWiku* main = openMain();
    QVERIFY(main);
    QVERIFY(main->showFound("José Ótica Lda", {}));
    main->Text2->setText("Coimbra");
    QCOMPARE(find("coimbra", Typed, main), QStringList{"José Ótica Lda||Address|Coimbra"});
    QCOMPARE(m_books->value("SELECT ref2 FROM clientesRefData WHERE ref = 'José Ótica Lda'"),
             QStringLiteral("Coimbra"));
  }

  // A word alone is read a tier of equal scores at a time and stops once a page is full, and
  // several words in parts of scores: each page is the start of the whole order, whatever
  // order the companies were added in, the other book's after all of the active one's.
  // Another program may write once it is read.
  void aFirstPageIsTheBestOfAll_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a word") << "lago"
                            << QStringList{"Lago Azul", "Lagoa Verde", "Casa Um", "Casa Dois",
                                           "Lago Norte [Suppliers]"};
    QTest::newRow("a number") << "789"
                              << QStringList{"Loja 789", "Loja 78901", "Casa Tres", "Casa Quatro",
                                             "Casa Cinco"};
    QTest::newRow("several words")
        << "rua sol"
        << QStringList{"Rua Sol Lda",  "Solar Rua", "Ruas Sete",  "Casa Seis",
                       "Solares Nove", "Oito",      "Sete Mares", "Rua Sol [Suppliers]"};
  }
  void aFirstPageIsTheBestOfAll() {
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    m_books->addReference(kSuppliers, "Lago Norte");                // the other book
    m_books->addReference(kCustomers, "Casa Dois", {"Lagoas"});     // a start elsewhere
    m_books->addReference(kCustomers, "Casa Cinco", {"55 44789"});  // inside a number
    m_books->addReference(kCustomers, "Loja 78901");                // a start of the name
    m_books->addReference(kCustomers, "Casa Um", {"Lago 1"});       // a whole word elsewhere
    m_books->addReference(kCustomers, "Casa Quatro", {"7890"});     // a start elsewhere
    m_books->addReference(kCustomers, "Lagoa Verde");               // a start of the name
    m_books->addReference(kCustomers, "Casa Tres", {"", "789"});    // a whole word elsewhere
    m_books->addReference(kCustomers, "Lago Azul");                 // a whole word of the name
    m_books->addReference(kCustomers, "Loja 789");                  // a whole word of the name
    // Several words, added in the reverse of their order: the scores of both words, the
    // ones only a word in the name reaches first, equal scores in the index's order.
    m_books->addReference(kSuppliers, "Rua Sol");
    m_books->addReference(kCustomers, "Sete Mares", {"Ruas Solares"});  // 2 + 2
    m_books->addReference(kCustomers, "Oito", {"Rua Solar"});           // 3 + 2
    m_books->addReference(kCustomers, "Casa Seis", {"Rua do Sol"});     // 3 + 3
    m_books->addReference(kCustomers, "Solares Nove", {"Ruas"});        // 2 + 4
    m_books->addReference(kCustomers, "Ruas Sete", {"Sol"});            // 4 + 3
    m_books->addReference(kCustomers, "Solar Rua");                     // 5 + 4
    m_books->addReference(kCustomers, "Rua Sol Lda");                   // 5 + 5
    const std::unique_ptr<store::Finder> finder = m_books->books().makeFinder();
    QCOMPARE(finder->prepare(), 0);
    QCOMPARE(finder->catchUp(-1), 0);
    for (int limit = 1; limit <= expected.size() + 1; ++limit) {
      QList<store::FoundCompany> found;
      QCOMPARE(finder->search(typed, kCustomers, limit, found), 0);
      QStringList names;
      for (const store::FoundCompany& company : found)
        names << company.name + (company.book == kCustomers ? "" : " [Suppliers]");
      QCOMPARE(names, expected.mid(0, limit));
      finder->place(found.first(), typed);
      exec("UPDATE clientesRefData SET ref9 = ? WHERE ref = 'Casa Um'", {QString::number(limit)});
    }
  }

  void indexFollowsEveryChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("a field written back") << "write-back"
                                          << "coimbra" << QStringList{"José Ótica Lda"};
    QTest::newRow("a company added") << "add"
                                     << "nova" << QStringList{"Nova Empresa"};
    QTest::newRow("a company deleted") << "delete"
                                       << "augusto" << QStringList{};
    QTest::newRow("a contact deleted") << "delete contact"
                                       << "213421234" << QStringList{};
    QTest::newRow("notes changed") << "notes"
                                   << "urgente" << QStringList{"José Ótica Lda"};
    QTest::newRow("another program's change") << "other program"
                                              << "faro" << QStringList{"Jose Ferreira & Filhos"};
  }
  void indexFollowsEveryChange() {
    QFETCH(QString, change);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    frmWiku* main = openMain();
    QVERIFY(main);
    find("jose", Typed, main);  // the index is built before the change
    const store::Book book(kCustomers);
    if (change == "write-back") {
      QVERIFY(main->showFound("José Ótica Lda", {}));
      main->Text2->setText("Coimbra");
      main->Combo1_DropDown();
    } else if (change == "add") {
      QCOMPARE(main->books().addReference(book, "Nova Empresa"), 0);
    } else if (change == "delete") {
      QCOMPARE(main->books().deleteReference(book, "Augusto Mendes"), 0);
    } else if (change == "delete contact") {
      QCOMPARE(main->books().deleteContact(book, "José Ótica Lda", "Maria Silva"), 0);
    } else if (change == "notes") {
      exec("UPDATE clientesRefMemo SET ref15 = 'Urgente' WHERE ref = 'José Ótica Lda'");
    } else if (change == "other program") {
      exec("UPDATE clientesRefData SET ref2 = 'Faro' WHERE ref LIKE 'Jose F%'");
    }
    QCOMPARE(companies(find(typed, Typed, main)), found);
  }

  // Each engine's index damaged its own way (none for a row of the other engine).
  void damagedIndexIsRebuilt_data() {
    QTest::addColumn<QStringList>("fileDamage");
    QTest::addColumn<QStringList>("serverDamage");
    const QString missedChange =
        "UPDATE clientesRefData SET ref2 = 'Lisboa' WHERE ref = 'Augusto Mendes'";
    QTest::newRow("index table dropped")
        << QStringList{"DROP TABLE wikuFind"} << QStringList{"DROP TABLE wikuFind"};
    QTest::newRow("number parts' table dropped")
        << QStringList{"DROP TABLE wikuFindParts"} << QStringList{};
    QTest::newRow("queue dropped")
        << QStringList{"DROP TABLE wikuFindPending"} << QStringList{"DROP TABLE wikuFindPending"};
    QTest::newRow("company rows lost")
        << QStringList{"DELETE FROM wikuFindCompanies WHERE docid = "
                       "(SELECT min(docid) FROM wikuFindCompanies)"}
        << QStringList{};
    QTest::newRow("full-text pages damaged")
        << QStringList{"UPDATE wikuFind_segdir SET root = zeroblob(length(root))"} << QStringList{};
    QTest::newRow("a trigger dropped, then a change it missed")
        << QStringList{"DROP TRIGGER wikuFind_clientesRefData_update", missedChange}
        << QStringList{"DROP TRIGGER wikuFind_clientesRefData_update ON clientesRefData",
                       missedChange};
  }
  void damagedIndexIsRebuilt() {
    QFETCH(QStringList, fileDamage);
    QFETCH(QStringList, serverDamage);
    const QStringList damage = m_books->isServer() ? serverDamage : fileDamage;
    if (damage.isEmpty()) QSKIP("no such part in this engine's index");
    frmWiku* main = openMain();
    QVERIFY(main);
    find("lisboa", Typed, main);
    for (const QString& statement : damage) exec(statement);
    QStringList expected{"José Ótica Lda", "Ótica Central [Suppliers]"};
    if (damage.last().contains("Augusto")) expected.insert(1, "Augusto Mendes");
    QCOMPARE(companies(find("lisboa", Typed, main)), expected);
  }

  // A database made before the index, opened by a login that may not make it: told, and the
  // main window goes on.
  void serverWithoutIndexIsTold() {
    if (!m_books->isServer()) QSKIP("books on a server only");
    exec("DROP TABLE wikuFind, wikuFindPending");
    exec("DROP FUNCTION wikuFind_queue() CASCADE");
    m_books->server()->makeRole("reader", true);
    store::ServerBookStore reader;
    QCOMPARE(reader.open(m_books->server()->conninfoAs("reader")), 0);
    frmWiku main(reader);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    testsupport::MessageBoxAnswerer answerer;
    QTest::keyClick(main.Combo1, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(answerer.texts, QStringList{QString(catalogue::strFindNoIndex).replace("\r\n", "\n")});
    QVERIFY(main.isVisible());
  }

  // An index an earlier form of the program wrote, whole and readable, with the inner parts of
  // numbers in the one text table: made anew, so that digits inside a number are found again.
  void indexOfAnEarlierFormIsMadeAnew() {
    if (m_books->isServer()) QSKIP("the file's index only");
    frmWiku* main = openMain();
    QVERIFY(main);
    find("42123", Typed, main);
    for (const char* statement :
         {"DROP TABLE wikuFindParts", "ALTER TABLE wikuFind RENAME TO wikuFindEarlier",
          "CREATE VIRTUAL TABLE wikuFind USING fts4(name, body, digits, "
          "tokenize=unicode61 \"remove_diacritics=1\")",
          "INSERT INTO wikuFind (docid, name, body, digits) "
          "SELECT docid, name, body, '' FROM wikuFindEarlier",
          "DROP TABLE wikuFindEarlier"})
      exec(QString::fromUtf8(statement));
    QCOMPARE(companies(find("42123", Typed, main)), QStringList{"José Ótica Lda"});
  }

  // Another program deletes the newest company and adds one, which its index gives the freed
  // number: a name shown before is not taken for the new company's.
  void anotherProgramsNewCompanyIsNotAnOldOne() {
    if (m_books->isServer()) QSKIP("the file's index only");
    const std::unique_ptr<store::Finder> finder = m_books->books().makeFinder();
    QCOMPARE(finder->prepare(), 0);
    QCOMPARE(finder->catchUp(-1), 0);
    m_books->addReference(kCustomers, "Lago Azul");
    QCOMPARE(finder->catchUp(-1), 0);
    QList<store::FoundCompany> found;
    QCOMPARE(finder->search("azul", kCustomers, 10, found), 0);
    QCOMPARE(found.size(), 1);
    finder->place(found.first(), "azul");
    store::Database other;
    QCOMPARE(store::defaultWorkspace().OpenDatabase(m_books->folder().database(), false, false,
                                                    store::connectString({}), other),
             0);
    exec("DELETE FROM clientesRef WHERE ref = 'Lago Azul'");
    exec("INSERT INTO clientesRef (ref) VALUES ('Rio Azul')");
    QCOMPARE(store::FindIndex(other).catchUp(-1), 0);
    QCOMPARE(finder->search("azul", kCustomers, 10, found), 0);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().name, QStringLiteral("Rio Azul"));
    QCOMPARE(finder->place(found.first(), "azul").value, QStringLiteral("Rio Azul"));
  }

  // An index made before the names had a table of their own keeps its words: the names are
  // added to it, nothing is queued to be taken in anew, and names come first again.
  void namesTableIsAddedToAnEarlierIndex() {
    if (m_books->isServer()) QSKIP("the file's index only");
    const std::unique_ptr<store::Finder> finder = m_books->books().makeFinder();
    QCOMPARE(finder->prepare(), 0);
    QCOMPARE(finder->catchUp(-1), 0);
    exec("DROP TABLE wikuFindNames");
    QCOMPARE(finder->prepare(), 0);
    QCOMPARE(m_books->value("SELECT count(*) FROM wikuFindPending"), QStringLiteral("0"));
    QCOMPARE(m_books->value("SELECT count(*) FROM wikuFindNames"),
             m_books->value("SELECT count(*) FROM wikuFindCompanies"));
    QCOMPARE(companies(find("porto")),
             (QStringList{"Porto Seguro", "Portobello", "Jose Ferreira & Filhos"}));
  }

 private:
  enum Entry { Typed, Pasted };

  frmWiku* openMain() {
    frmWiku* main = mainhost::open();
    return QTest::qWaitForWindowActive(main) ? main : nullptr;
  }

  // Ctrl+F in CONTROL of MAIN, then ACTION in the find window's own modal loop.
  void runFind(frmWiku* main, QWidget* control, const std::function<void(frmFind*)>& action) {
    bool ran = false;
    ModalWatch watch([&](QWidget* window) {
      auto* find = qobject_cast<frmFind*>(window);
      if (!find) return ModalWatch::dismiss(window);
      QTimer::singleShot(0, find, [&, find] {
        action(find);
        ran = true;
        if (find->isVisible()) find->reject();
      });
    });
    // The shortcut belongs to the active window: after a modal window closes, the main window
    // is made active again first, as the window manager would.
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    if (!control->hasFocus()) control->setFocus();
    QTest::keyClick(control, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(ran);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // The result rows for TEXT, typed key by key or pasted at once, in MAIN's find window (a
  // main window opened for it when none is given).
  QStringList find(const QString& text, Entry entry = Typed, frmWiku* main = nullptr) {
    if (!main) main = mainhost::current() ? mainhost::current() : openMain();
    QStringList rows;
    if (!main) return {"no main window"};
    runFind(main, main->Combo1, [&](frmFind* find) {
      if (entry == Typed)
        type(find->Text1, text);
      else
        find->Text1->setText(text);
      rows = rowTexts(find->List1);
      QTest::keyClick(find->Text1, Qt::Key_Escape);
    });
    return rows;
  }

  void exec(const QString& sql, const QStringList& values = {}) const {
    m_books->exec(sql, values);
  }
  void addNotes(const QString& company, const QString& text) const {
    m_books->addNotes(kCustomers, company, text);
  }

  std::unique_ptr<EngineBooks> m_books;
};

QTEST_MAIN(TestFind)
#include "test_find.moc"
