/*
 * Holds what the import and export of both formats share. On import, parseExchange chooses the
 * vCard or CSV reader from the first octets, TextDecoder settles the encoding line by line, and
 * completeEntry brings an entry's names and fields into a storable form. What is cut, skipped or
 * not kept goes to one ImportReport, whose lines() gives the account. On export, exportBook walks
 * the book's companies and hands the text to the device in pieces.
 */
#include "maintenance/exchange.h"

#include <QIODevice>
#include <algorithm>
#include <vector>

#include "store/errors.h"
#include "store/name_rules.h"
#include "store/octets.h"

namespace maintenance {
namespace {

// The file without its UTF-8 byte-order mark.
QByteArrayView withoutMark(QByteArrayView file) {
  return file.startsWith("\xEF\xBB\xBF") ? file.sliced(3) : file;
}

// True when the text begins, after blanks, with a vCard; only the file's head is looked at.
bool beginsWithCard(QByteArrayView bytes) {
  qsizetype first = 0;
  // Only ASCII blanks are skipped: isSpace also accepts 0x85 and 0xA0, which in UTF-8 can be the
  // inside of a character.
  while (first < bytes.size() && QChar::isSpace(uchar(bytes[first])) && uchar(bytes[first]) < 0x80)
    ++first;
  constexpr QByteArrayView kBegin = "BEGIN:VCARD";
  // The smaller length keeps the slice within a short file, which then compares unequal.
  return QLatin1String(bytes.sliced(first, std::min(bytes.size() - first, kBegin.size())))
             .compare(QLatin1String(kBegin), Qt::CaseInsensitive) == 0;
}

// VALUE cut to LIMIT characters, told as the field LABEL's.
void cutToLimit(QString& value, int limit, int line, const QString& label, ImportReport& report) {
  if (!store::exceedsCharacters(value, limit)) return;
  value = store::leftCharacters(value, limit);
  report.note(line, QStringLiteral("%1 is cut to %2 characters").arg(label).arg(limit));
}

// A name that would be stored as blanks alone (cut to LIMIT) is no name, and is told.
void dropBlankName(QString& name, int limit, int line, const char* what, ImportReport& report) {
  if (name.isEmpty() || !store::newName(name, limit).trimmed().isEmpty()) return;
  name.clear();
  report.note(line, QStringLiteral("the %1 name is only blanks, which is no name").arg(what));
}

}  // namespace

// The count rises even when note() no longer keeps the line's text.
void ImportReport::skip(int line, const QString& why) {
  note(line, "skipped, " + why);
  ++m_skipped;
}

void ImportReport::note(int line, const QString& what) {
  // Enough for any real file; a hostile one is told in a count, not in memory without end.
  constexpr qsizetype kLinesTold = 10000;
  if (m_lines.size() < kLinesTold)
    m_lines << QStringLiteral("line %1: %2").arg(line).arg(what);
  else
    ++m_linesNotTold;
}

void ImportReport::readAsLatin1(int line) {
  constexpr int kLinesNamed = 5;
  if (m_latin1Lines.size() < kLinesNamed) m_latin1Lines << line;
  ++m_latin1Count;
}

void ImportReport::notKept(QStringView name, int line) {
  // A file may give any number of names; past these, values are only counted.
  constexpr qsizetype kNamesTold = 100;
  // "Fax" and "FAX" count as one name, told in the spelling and with the line that came first.
  // m_droppedAt holds places in m_dropped, so entries there must not be moved or removed. A name
  // already listed is still counted under itself once the list is full.
  const QString key = name.toString().toLower();
  if (const auto found = m_droppedAt.constFind(key); found != m_droppedAt.cend()) {
    ++m_dropped[*found].count;
  } else if (m_dropped.size() < kNamesTold) {
    m_droppedAt.insert(key, m_dropped.size());
    m_dropped.append({name.toString(), line, 1});
  } else {
    ++m_unnamedDropped;
  }
}

QStringList ImportReport::lines() const {
  QStringList out = m_lines;
  if (m_linesNotTold > 0)
    out << QStringLiteral("... and %1 more lines like these").arg(m_linesNotTold);
  if (m_latin1Count > 0) {
    QStringList named;
    for (const int line : m_latin1Lines) named << QString::number(line);
    const qsizetype more = m_latin1Count - m_latin1Lines.size();
    out << QStringLiteral("not UTF-8, read as Latin-1: line %1%2")
               .arg(named.join(", "),
                    more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString());
  }
  for (const Dropped& dropped : m_dropped)
    out << QStringLiteral("not kept, no field holds it: %1 (%2 %3, the first on line %4)")
               .arg(dropped.name)
               .arg(dropped.count)
               .arg(dropped.count == 1 ? "value" : "values")
               .arg(dropped.firstLine);
  if (m_unnamedDropped > 0)
    out << QStringLiteral("not kept, no field holds them: %1 more values under other names")
               .arg(m_unnamedDropped);
  return out;
}

TextDecoder::TextDecoder(ImportReport& report)
    : m_report(report),
      m_utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless),
      m_latin1(QStringDecoder::Latin1, QStringConverter::Flag::Stateless) {}

// The choice holds for the whole line: one invalid octet makes all of it Latin-1. Plain ASCII
// passes as UTF-8 and is not reported.
bool TextDecoder::readsAsUtf8(QByteArrayView bytes, int line) {
  const bool utf8 = store::octets::isAscii(bytes) || bytes.isValidUtf8();
  if (!utf8) m_report.readAsLatin1(line);
  return utf8;
}

// The view returned points into m_buffer, so the next call overwrites it; a caller that needs the
// text longer must copy it.
QStringView TextDecoder::decode(QByteArrayView bytes, int line) {
  QStringDecoder& decoder = readsAsUtf8(bytes, line) ? m_utf8 : m_latin1;
  m_buffer.resize(decoder.requiredSpace(bytes.size()));
  return QStringView(m_buffer.constData(), decoder.appendToBuffer(m_buffer.data(), bytes));
}

// The order is a contract: fields are stored by these positions, placeRegion counts on "Post
// office" at 3, and the CSV header and rows must agree on it.
const QStringList& companyFieldLabels() {
  static const QStringList labels = {"Street",  "Locality", "Postal code", "Post office", "PO box",
                                     "Country", "Website",  "Tax number",  "Distance"};
  return labels;
}

// Positions matter here too: completeEntry takes "Notes" from 4.
const QStringList& contactFieldLabels() {
  static const QStringList labels = {"Telephone", "Telefax", "Mobile", "E-mail", "Notes"};
  return labels;
}

int exportBook(store::BookStore& books, const store::Book& book, ExchangeFormat format,
               QIODevice& out, QStringList& warnings, ExportCounts& counts) {
  counts = {};
  std::string pending = format == ExchangeFormat::Csv ? csvHeader() : std::string();
  // Handed to OUT a megabyte or so at a time.
  constexpr qsizetype kPiece = 1 << 20;
  // Text is handed over once it reaches one piece, so the second piece is room for the company
  // that passes the mark.
  pending.reserve(2 * kPiece);
  bool written = true;
  // A short write counts as a failure. The text is cleared either way, so it cannot be handed over
  // again.
  const auto hand = [&] {
    written = out.write(pending.data(), qsizetype(pending.size())) == qsizetype(pending.size());
    pending.clear();
    return written;
  };
  std::vector<store::ContactTexts> named;
  VCardWriter vcards(book, format == ExchangeFormat::VCard4);
  const int error = books.forEachListedCompany(book, [&](const store::CompanyTexts& company) {
    // Returning true goes on to the next company; a nameless one is neither counted nor written.
    if (company.name.isEmpty()) {
      warnings << "a company without a name is left out";
      return true;
    }
    store::CompanyTexts kept = company;
    // The contacts are gathered anew only when one lacks a name. If all do, the company is still
    // exported, in CSV as a row with empty contact columns.
    if (std::any_of(company.contacts.begin(), company.contacts.end(),
                    [](const store::ContactTexts& contact) { return contact.name.isEmpty(); })) {
      named.clear();
      for (const store::ContactTexts& contact : company.contacts) {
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
      vcards.append(pending, kept);
    // Below a megabyte the walk goes on without writing; at or above it, the result of the write
    // decides, and false is passed back to the store's walk.
    return qsizetype(pending.size()) < kPiece || hand();
  });
  // Hands over the remainder, which for an empty book in CSV is the header alone. After a store
  // error or a failed write nothing more is written.
  if (error == store::errNone && written) hand();
  return error;
}

bool parseExchange(QByteArrayView file, const EntrySink& add, ImportReport& report,
                   QString& error) {
  // UTF-16 text is refused here as well, since its ASCII characters each carry a zero octet.
  if (file.contains('\0')) {
    error = "line 1: this is not a vCard or CSV file (it holds binary data)";
    return false;
  }
  // The mark must go first, or it would hide BEGIN:VCARD or stick to the first CSV column's name.
  const QByteArrayView bytes = withoutMark(file);
  if (beginsWithCard(bytes)) return readVCards(bytes, add, report, error);
  return readCsv(bytes, add, report, error);
}

// The region joins the post office field: "Porto" with the region "Norte" becomes "Porto, Norte".
// companyFields must already reach position 3.
void placeRegion(ImportEntry& entry, QStringView region) {
  constexpr int kPostOffice = 3;
  const QStringView trimmed = region.trimmed();
  if (trimmed.isEmpty()) return;
  QString& postOffice = entry.companyFields[kPostOffice];
  if (!postOffice.isEmpty()) postOffice += QLatin1String(", ");
  postOffice += trimmed;
}

// False means the entry has no usable name and was reported as skipped. The lists are resized
// first because the code below indexes them by label, and blank names are dropped before the test
// for a missing name.
bool completeEntry(ImportEntry& entry, ImportReport& report) {
  const QStringList& companyLabels = companyFieldLabels();
  const QStringList& contactLabels = contactFieldLabels();
  entry.companyFields.resize(companyLabels.size());
  entry.contactFields.resize(contactLabels.size());
  dropBlankName(entry.company, store::kReferenceNameLength, entry.line, "company", report);
  dropBlankName(entry.contact, store::kContactNameLength, entry.line, "contact", report);
  if (entry.company.isEmpty() && entry.contact.isEmpty()) {
    report.skip(entry.line, "it has no name");
    return false;
  }
  // A person without a company gets one under their own name and stays its contact.
  if (entry.company.isEmpty()) entry.company = entry.contact;
  if (entry.contact.isEmpty()) {
    // A company's own card or row: its notes are the company's; it has no other contact field.
    constexpr int kNotes = 4;
    QString& notes = entry.contactFields[kNotes];
    if (entry.companyNotes.isEmpty()) entry.companyNotes = std::move(notes);
    // Emptied so that the loop below does not report the notes as not kept.
    notes.clear();
    for (int i = 0; i < contactLabels.size(); ++i) {
      if (entry.contactFields[i].isEmpty()) continue;
      // A lone company's telephone is told as "Telephone of a company without a contact", one
      // count for all such entries.
      report.notKept(contactLabels[i] + " of a company without a contact", entry.line);
      entry.contactFields[i].clear();
    }
  }
  for (int i = 0; i < companyLabels.size(); ++i)
    cutToLimit(entry.companyFields[i], kFieldLimit, entry.line, companyLabels[i], report);
  for (int i = 0; i < contactLabels.size(); ++i)
    cutToLimit(entry.contactFields[i], kFieldLimit, entry.line, contactLabels[i], report);
  // Comes after the notes have moved, so a company's own notes are held to kNotesLimit and not to
  // kFieldLimit.
  cutToLimit(entry.companyNotes, kNotesLimit, entry.line, "The notes document", report);
  return true;
}

}  // namespace maintenance
