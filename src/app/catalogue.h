#pragma once

#include <QString>

// The text catalogue: every interface text that depends on the language, filled once at
// start-up for the stored language and only read afterwards.
namespace catalogue {

extern QString strMsgTitle, strMakerMail, strFromDatabase, strInvalidValue, strValueExists,
    strPrinterError, strProduct, strVersion, strSuppliers, strCustomers, strCapDesignation,
    strCapStreet, strCapLocality, strCapPostCode, strCapPostOffice, strCapPoBox, strCapCountry,
    strCapWebsite, strCapTaxNumber, strCapDistance, strCapContacts, strCapPhone, strCapFax,
    strCapMobile, strCapEmail, strCapNotes, strMenuSource, strMenuClipPostal, strMenuClipLocal,
    strMenuPrintRecord, strMenuMailList, strMenuPostalList, strMenuNotes, strMenuVersion;

// The find window: its caption, the heads of its result columns, and its notices.
extern QString strFindCaption, strFindCompany, strFindContact, strFindField, strFindFound,
    strFindNoIndex, strFindIndexing;

// Sets all 40 entries for LANGUAGE ("pt", "uk" or "es", compared exactly); any other code
// assigns nothing. MAKER_MAIL is the installation's contact address, the same in every language.
void fillCatalogue(const QString& language, const QString& makerMail);

}  // namespace catalogue
