/*
 * Fills the global interface texts from one table, in which a row pairs a variable's address with
 * its Portuguese, English and Spanish text. fillCatalogue turns the language code into a column,
 * and assignColumn walks the rows and writes through the stored addresses. Before the first
 * filling the variables are empty strings, and they stay so when the code is unknown. They are
 * plain globals without a lock, so filling has to be over before another thread reads them.
 */
#include "app/catalogue.h"

#include <iterator>

namespace catalogue {

// A new text needs three matching places: the extern declaration in the header, the definition
// here and a row in kEntries. Without the row the program still links, but the text stays empty.
QString strMsgTitle, strMakerMail, strFromDatabase, strInvalidValue, strValueExists,
    strPrinterError, strProduct, strVersion, strSuppliers, strCustomers, strCapDesignation,
    strCapStreet, strCapLocality, strCapPostCode, strCapPostOffice, strCapPoBox, strCapCountry,
    strCapWebsite, strCapTaxNumber, strCapDistance, strCapContacts, strCapPhone, strCapFax,
    strCapMobile, strCapEmail, strCapNotes, strMenuSource, strMenuClipPostal, strMenuClipLocal,
    strMenuPrintRecord, strMenuMailList, strMenuPostalList, strMenuNotes, strMenuVersion;
QString strFindCaption, strFindCompany, strFindContact, strFindField, strFindFound, strFindNoIndex,
    strFindIndexing;

namespace {

// One entry with its text in each language. The maker's address is an installation setting,
// so its row carries no texts (nullptr) and takes the address given to the filling.
struct Entry {
  // The address of the global and not a copy of it, so that a constant table can still change the
  // variable.
  QString* variable;
  // Texts are UTF-8 bytes, decoded by fromUtf8 when assigned; the accented letters depend on that.
  const char* pt;
  const char* uk;
  // Rows are filled by position, so their texts must keep the order pt, uk, es; two swapped texts
  // would compile unnoticed.
  const char* es;
};

// In the order of assignment; blanks inside the quotes are part of the texts.
const Entry kEntries[] = {
    {&strMsgTitle, "Mensagem", "Message", "Mensaje"},
    {&strMakerMail, nullptr, nullptr, nullptr},
    {&strFromDatabase, "Base de Dados", "From Database", "Base de Datos"},
    {&strInvalidValue, "O valor que pretende introduzir é inválido.",
     "The value you did try input it's invalid one.",
     "El valor que pretende introducir es inválido."},
    {&strValueExists, "O valor que pretende introduzir já existe.",
     "The value you did try input already exists.", "El valor que pretende introducir ya existe."},
    {&strPrinterError, "Erro de hardware com a sua impressora.",
     "Hardware error in your printer machine.", "Error de hardware con su impresora."},
    {&strProduct, "wiKu", "wiKu", "wiKu"},
    {&strVersion, "versão " WIKU_VERSION, "version " WIKU_VERSION, "versión " WIKU_VERSION},
    {&strSuppliers, "Fornecedores", "Suppliers", "Abastecedores"},
    {&strCustomers, "Clientes", "Customers", "Clientes"},
    {&strCapDesignation, "Designação", "Assignment ", "Designación"},
    {&strCapStreet, "Morada", "Street address", "Morada"},
    {&strCapLocality, "Localidade", "Address", "Localidad"},
    {&strCapPostCode, "Cód.postal", "City code", "Código postal"},
    {&strCapPostOffice, "Cx.postal", "Post office", "Buzón postal"},
    {&strCapPoBox, "Apartado", "  Po Box", "Apartado"},
    {&strCapCountry, "Pais", "Country", "País"},
    {&strCapWebsite, "Website", "Website", "Website"},
    {&strCapTaxNumber, "Contribuinte", "Tax number", "Contribuyente"},
    {&strCapDistance, "Distância", "Distance ", "Distancia"},
    {&strCapContacts, "Contactos", "Contacts", "Contactos"},
    {&strCapPhone, "Telefone", "Phone", "Teléfono"},
    {&strCapFax, "Telefax", "Telefax", "Telefax"},
    {&strCapMobile, "Telemóvel", "Mobile", "Móvil"},
    {&strCapEmail, "Email", "Email", "Email"},
    {&strCapNotes, "Notas", "Notes", "Anotaciones"},
    {&strMenuSource, "Dados fornecedores ou clientes", "Customers and suppliers data",
     "Datos abastecedores o clientes"},
    {&strMenuClipPostal, "Clipboard dados postais registo", "Clipboard record postal data",
     "Clipboard datos postales registro"},
    {&strMenuClipLocal, "Clipboard dados locais registo", "Clipboard record address data",
     "Clipboard datos locales registro"},
    {&strMenuPrintRecord, "Imprime o registo activo completo", "Print out actual full record data",
     "Imprima registro activo completo"},
    {&strMenuMailList, "Listagem para mailing electrónico", "Email list for electronic mailing",
     "Lista para mailing electrónico"},
    {&strMenuPostalList, "Listagem para mailing via postal", "Postal listing for letter mailing",
     "Lista para mailing via postal"},
    {&strMenuNotes, "Relatórios notas e informações", "Notes reports and information",
     "Informe con notas e información"},
    {&strMenuVersion, "Versão do software e contactos", "Software version plus contacts",
     "Versión del software y contactos"},
    {&strFindCaption, "Procurar", "Find", "Buscar"},
    {&strFindCompany, "Empresa", "Company", "Empresa"},
    {&strFindContact, "Contacto", "Contact", "Contacto"},
    {&strFindField, "Campo", "Field", "Campo"},
    {&strFindFound, "Encontrado", "Found", "Encontrado"},
    {&strFindNoIndex,
     "A procura não está disponível:\r\neste utilizador não pode criar o seu índice.",
     "Find is not available:\r\nthis login may not make its index.",
     "La búsqueda no está disponible:\r\neste usuario no puede crear su índice."},
    {&strFindIndexing, "Ainda a indexar: podem faltar resultados.",
     "Still indexing: some results may be missing.", "Aún indexando: pueden faltar resultados."},
};
// Stops the build when a row is added or lost without this number being changed. It counts rows
// only: a variable listed twice in place of another would pass, and the other would stay empty.
static_assert(std::size(kEntries) == 41);

// COLUMN is a pointer to a data member: &Entry::es names the same field in whichever row it is
// applied to, so one loop serves the three languages.
void assignColumn(const char* Entry::*column, const QString& makerMail) {
  // Each row is written on each run, so a second filling in another language leaves no text of the
  // first behind.
  for (const Entry& entry : kEntries) {
    // With &Entry::es the row of strMsgTitle yields "Mensaje", while the row of strMakerMail
    // yields null and so takes makerMail. Only null has this effect; an empty literal would be
    // assigned as an empty text.
    const char* text = entry.*column;
    *entry.variable = text ? QString::fromUtf8(text) : makerMail;
  }
}

}  // namespace

// Case and length count in the comparison, so "PT" or "pt_PT" changes nothing, and the caller is
// not told.
void fillCatalogue(const QString& language, const QString& makerMail) {
  // Three separate exact tests: a code that matches none leaves every entry as it was.
  if (language == QLatin1String("pt")) assignColumn(&Entry::pt, makerMail);
  // "uk" is the code for the English texts here, not for Ukrainian.
  if (language == QLatin1String("uk")) assignColumn(&Entry::uk, makerMail);
  if (language == QLatin1String("es")) assignColumn(&Entry::es, makerMail);
}

}  // namespace catalogue
