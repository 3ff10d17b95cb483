#include "maintenance/exchange.h"

#include <QStringDecoder>

namespace maintenance {
namespace {

// UTF-8 (its byte-order mark dropped), or else Latin-1, which takes any byte.
QString decodeText(const QByteArray& file) {
  QByteArray bytes = file;
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

}  // namespace

const QStringList& companyFieldLabels() {
  static const QStringList labels = {"Street",  "Locality", "Postal code",
                                     "Post office", "PO box", "Country",
                                     "Website", "Tax number", "Distance"};
  return labels;
}

const QStringList& contactFieldLabels() {
  static const QStringList labels = {"Telephone", "Telefax", "Mobile", "E-mail", "Notes"};
  return labels;
}

QByteArray exportBook(const QList<CompanyRecord>& companies, ExchangeFormat format,
                      QStringList& warnings) {
  // Only a book that holds nameless entries is copied without them.
  QList<CompanyRecord> named;
  bool nameless = false;
  for (const CompanyRecord& company : companies) {
    nameless = nameless || company.name.isEmpty();
    for (const ContactRecord& contact : company.contacts) nameless = nameless || contact.name.isEmpty();
  }
  for (const CompanyRecord& company : nameless ? companies : QList<CompanyRecord>()) {
    if (company.name.isEmpty()) {
      warnings << "a company without a name is left out";
      continue;
    }
    CompanyRecord kept = company;
    kept.contacts.clear();
    for (const ContactRecord& contact : company.contacts) {
      if (contact.name.isEmpty())
        warnings << QStringLiteral("a contact without a name of %1 is left out").arg(company.name);
      else
        kept.contacts.append(contact);
    }
    named.append(std::move(kept));
  }
  const QList<CompanyRecord>& written = nameless ? named : companies;
  switch (format) {
    case ExchangeFormat::VCard4: return writeVCards(written, true);
    case ExchangeFormat::VCard3: return writeVCards(written, false);
    case ExchangeFormat::Csv: return writeCsv(written);
  }
  return {};
}

bool parseExchange(const QByteArray& file, QList<ImportEntry>& entries, QStringList& warnings,
                   QString& error) {
  entries.clear();
  if (file.contains('\0')) {
    error = "line 1: this is not a vCard or CSV file (it holds binary data)";
    return false;
  }
  const QString text = decodeText(file);
  const QStringView start = QStringView(text).trimmed();
  if (start.startsWith(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive))
    return readVCards(text, entries, warnings, error);
  return readCsv(text, entries, warnings, error);
}

bool completeEntry(ImportEntry& entry, QStringList& warnings) {
  entry.companyFields.resize(companyFieldLabels().size());
  entry.contactFields.resize(contactFieldLabels().size());
  if (entry.company.isEmpty() && entry.contact.isEmpty()) {
    warnings << QStringLiteral("line %1: skipped, it has no name").arg(entry.line);
    return false;
  }
  if (entry.company.isEmpty()) entry.company = entry.contact;
  return true;
}

}  // namespace maintenance
