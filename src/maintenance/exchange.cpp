#include "maintenance/exchange.h"

#include <QIODevice>
#include <algorithm>
#include <vector>

#include "store/errors.h"

namespace maintenance {
namespace {

// The file without its UTF-8 byte-order mark.
QByteArrayView withoutMark(QByteArrayView file) {
  return file.startsWith("\xEF\xBB\xBF") ? file.sliced(3) : file;
}

// True when the text begins, after blanks, with a vCard; only the file's head is decoded.
bool beginsWithCard(QByteArrayView bytes, bool utf8) {
  qsizetype first = 0;
  while (first < bytes.size() && QChar::isSpace(uchar(bytes[first])) && uchar(bytes[first]) < 0x80)
    ++first;
  TextDecoder decoder(utf8);
  const QStringView head =
      decoder.decode(bytes.sliced(first, std::min<qsizetype>(bytes.size() - first, 4096)));
  return head.trimmed().startsWith(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive);
}

}  // namespace

TextDecoder::TextDecoder(bool utf8)
    : m_decoder(utf8 ? QStringDecoder::Utf8 : QStringDecoder::Latin1,
                QStringConverter::Flag::Stateless) {}

QStringView TextDecoder::decode(QByteArrayView bytes) {
  m_buffer.resize(m_decoder.requiredSpace(bytes.size()));
  return QStringView(m_buffer.constData(), m_decoder.appendToBuffer(m_buffer.data(), bytes));
}

const QStringList& companyFieldLabels() {
  static const QStringList labels = {"Street",  "Locality", "Postal code", "Post office", "PO box",
                                     "Country", "Website",  "Tax number",  "Distance"};
  return labels;
}

const QStringList& contactFieldLabels() {
  static const QStringList labels = {"Telephone", "Telefax", "Mobile", "E-mail", "Notes"};
  return labels;
}

int exportBook(store::Database& database, const store::Book& book, ExchangeFormat format,
               QIODevice& out, QStringList& warnings, ExportCounts& counts) {
  counts = {};
  std::string pending = format == ExchangeFormat::Csv ? csvHeader() : std::string();
  // Handed to OUT a megabyte or so at a time.
  constexpr qsizetype kPiece = 1 << 20;
  pending.reserve(2 * kPiece);
  bool written = true;
  const auto hand = [&] {
    written = out.write(pending.data(), qsizetype(pending.size())) == qsizetype(pending.size());
    pending.clear();
    return written;
  };
  std::vector<ContactTexts> named;
  const int error = forEachListedCompany(database, book, [&](const CompanyTexts& company) {
    if (company.name.isEmpty()) {
      warnings << "a company without a name is left out";
      return true;
    }
    CompanyTexts kept = company;
    if (std::any_of(company.contacts.begin(), company.contacts.end(),
                    [](const ContactTexts& contact) { return contact.name.isEmpty(); })) {
      named.clear();
      for (const ContactTexts& contact : company.contacts) {
        if (!contact.name.isEmpty())
          named.push_back(contact);
        else
          warnings << QStringLiteral("a contact without a name of %1 is left out")
                          .arg(QString::fromUtf8(company.name));
      }
      kept.contacts = named;
    }
    ++counts.companies;
    counts.contacts += qsizetype(kept.contacts.size());
    if (format == ExchangeFormat::Csv)
      appendCsvRows(pending, kept);
    else
      appendVCards(pending, kept, format == ExchangeFormat::VCard4);
    return qsizetype(pending.size()) < kPiece || hand();
  });
  if (error == store::errNone && written) hand();
  return error;
}

bool parseExchange(QByteArrayView file, const EntrySink& add, QStringList& warnings,
                   QString& error) {
  if (file.contains('\0')) {
    error = "line 1: this is not a vCard or CSV file (it holds binary data)";
    return false;
  }
  const QByteArrayView bytes = withoutMark(file);
  const bool utf8 = bytes.isValidUtf8();
  if (beginsWithCard(bytes, utf8)) return readVCards(bytes, utf8, add, warnings, error);
  return readCsv(bytes, utf8, add, warnings, error);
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
