#include "maintenance/exchange.h"

#include <algorithm>

namespace maintenance {
namespace {

// The file without its UTF-8 byte-order mark.
QByteArrayView withoutMark(const QByteArray& file) {
  return file.startsWith("\xEF\xBB\xBF") ? QByteArrayView(file).sliced(3) : QByteArrayView(file);
}

// The text: UTF-8, or else Latin-1, which takes any byte.
QString decodeText(QByteArrayView bytes, bool utf8) {
  return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// True when the text begins, after blanks, with a vCard; only the file's head is decoded.
bool beginsWithCard(QByteArrayView bytes, bool utf8) {
  qsizetype first = 0;
  while (first < bytes.size() && QChar::isSpace(uchar(bytes[first])) && uchar(bytes[first]) < 0x80)
    ++first;
  const QString head =
      decodeText(bytes.sliced(first, std::min<qsizetype>(bytes.size() - first, 4096)), utf8);
  return QStringView(head).trimmed().startsWith(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive);
}

}  // namespace

const QStringList& companyFieldLabels() {
  static const QStringList labels = {"Street",  "Locality", "Postal code", "Post office", "PO box",
                                     "Country", "Website",  "Tax number",  "Distance"};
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
    for (const ContactRecord& contact : company.contacts)
      nameless = nameless || contact.name.isEmpty();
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
    case ExchangeFormat::VCard4:
      return writeVCards(written, true);
    case ExchangeFormat::VCard3:
      return writeVCards(written, false);
    case ExchangeFormat::Csv:
      return writeCsv(written);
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
  const QByteArrayView bytes = withoutMark(file);
  const bool utf8 = bytes.isValidUtf8();
  if (beginsWithCard(bytes, utf8)) return readVCards(bytes, utf8, entries, warnings, error);
  return readCsv(decodeText(bytes, utf8), entries, warnings, error);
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
