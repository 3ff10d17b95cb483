/*
 * Checks that filling the catalogue of interface texts for a language code sets its strings, and
 * that a code it does not know leaves them alone. The strings are globals shared by all the tests,
 * so init empties them before each row and a text found afterwards comes from that row's own
 * filling. Rows come from the slot of the same name ending in _data; the test compares a sample of
 * texts exactly and then walks the whole list for gaps.
 */
#include <QTest>

#include "app/catalogue.h"

using namespace catalogue;

namespace {

const QString kMail = QStringLiteral("maker@example.org");

// Pointers, so that one loop can clear the entries and another can look at them. An entry of the
// catalogue that is not listed here is neither cleared nor checked.
QList<QString*> allEntries() {
  return {&strMsgTitle,      &strMakerMail,       &strFromDatabase,   &strInvalidValue,
          &strValueExists,   &strPrinterError,    &strProduct,        &strVersion,
          &strSuppliers,     &strCustomers,       &strCapDesignation, &strCapStreet,
          &strCapLocality,   &strCapPostCode,     &strCapPostOffice,  &strCapPoBox,
          &strCapCountry,    &strCapWebsite,      &strCapTaxNumber,   &strCapDistance,
          &strCapContacts,   &strCapPhone,        &strCapFax,         &strCapMobile,
          &strCapEmail,      &strCapNotes,        &strMenuSource,     &strMenuClipPostal,
          &strMenuClipLocal, &strMenuPrintRecord, &strMenuMailList,   &strMenuPostalList,
          &strMenuNotes,     &strMenuVersion,     &strFindCaption,    &strFindCompany,
          &strFindContact,   &strFindField,       &strFindFound,      &strFindNoIndex,
          &strFindIndexing};
}

}  // namespace

class TestCatalogue : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each data row, not just once per test. Without it the "pt" texts
  // would still be there for "uk" and hide an entry missing from the "uk" column.
  void init() {
    for (QString* entry : allEntries()) entry->clear();
  }

  void fillsTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("expected");  // title, designation, PO box, distance,
                                                // suppliers, customers, invalid value, version,
                                                // find caption
    QTest::newRow("pt") << "pt"
                        << QStringList{"Mensagem",
                                       "Designação",
                                       "Apartado",
                                       "Distância",
                                       "Fornecedores",
                                       "Clientes",
                                       "O valor que pretende introduzir é inválido.",
                                       "versão 4.35",
                                       "Procurar"};
    // The blanks in "Assignment ", "  Po Box" and "Distance " belong to the texts. The lists are
    // compared exactly, so trimming one here fails the row.
    QTest::newRow("uk") << "uk"
                        << QStringList{"Message",
                                       "Assignment ",
                                       "  Po Box",
                                       "Distance ",
                                       "Suppliers",
                                       "Customers",
                                       "The value you did try input it's invalid one.",
                                       "version 4.35",
                                       "Find"};
    QTest::newRow("es") << "es"
                        << QStringList{"Mensaje",
                                       "Designación",
                                       "Apartado",
                                       "Distancia",
                                       "Abastecedores",
                                       "Clientes",
                                       "El valor que pretende introducir es inválido.",
                                       "versión 4.35",
                                       "Buscar"};
  }
  void fillsTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, expected);
    fillCatalogue(language, kMail);
    // Same order as the texts in the rows; a change of one needs the same change in the other.
    const QStringList actual{strMsgTitle,     strCapDesignation, strCapPoBox,
                             strCapDistance,  strSuppliers,      strCustomers,
                             strInvalidValue, strVersion,        strFindCaption};
    QCOMPARE(actual, expected);
    QCOMPARE(strMakerMail, kMail);
    QCOMPARE(strProduct, QStringLiteral("wiKu"));
    // Every entry has a text: none was left out of the language's column.
    for (const QString* entry : allEntries()) QVERIFY(!entry->isEmpty());
  }

  void otherCodesAssignNothing_data() {
    QTest::addColumn<QString>("language");
    // Codes count exactly as written: another case or a trailing blank makes "uk" an unknown code.
    QTest::newRow("upper case UK") << "UK";
    QTest::newRow("upper case PT") << "PT";
    QTest::newRow("empty") << "";
    QTest::newRow("en") << "en";
    QTest::newRow("padded uk") << "uk ";
  }
  void otherCodesAssignNothing() {
    QFETCH(QString, language);
    fillCatalogue(language, kMail);
    for (const QString* entry : allEntries()) QVERIFY(entry->isEmpty());

    // Nor does it clear what an earlier filling set.
    fillCatalogue(QStringLiteral("es"), kMail);
    // The address differs from the first one, so a filling that stored it before looking at the
    // code would show up in strMakerMail.
    fillCatalogue(language, QStringLiteral("other@example.org"));
    QCOMPARE(strSuppliers, QStringLiteral("Abastecedores"));
    QCOMPARE(strMakerMail, kMail);
  }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
