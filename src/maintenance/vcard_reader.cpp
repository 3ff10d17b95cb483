#include <algorithm>
#include <utility>

#include "maintenance/exchange.h"
#include "maintenance/vcard_content.h"
#include "maintenance/vcard_lines.h"
#include "store/name_rules.h"

// Reading vCards (4.0, 3.0 and 2.1) into entries, card by card: the properties wiKu has a
// field for fill it, and every other value a card gives is told as not kept.
namespace maintenance {
namespace {

// A card's entry, built line by line as the card is read.
class CardEntry {
 public:
  explicit CardEntry(ImportReport& report) : m_report(report) {}

  void begin(int line) {
    m_entry = {};
    m_entry.line = line;
    m_entry.companyFields.resize(companyFieldLabels().size());
    m_entry.contactFields.resize(contactFieldLabels().size());
    m_fullName.clear();
    m_structuredName.clear();
    m_fullNameLine = 0;
    m_organisation = false;
    m_addressTaken = false;
  }

  // The content LINE, which begins on the file's line NUMBER.
  void take(const ContentLine& line, int number) {
    QStringList& company = m_entry.companyFields;
    QStringList& contact = m_entry.contactFields;
    switch (line.property) {
      case Property::Fn:
        if (m_fullName.isEmpty()) m_fullNameLine = number;
        setOnce(m_fullName, line, number, line.value);
        break;
      case Property::N: {
        // The name when FN gives none; FN is the name as the person wants it said.
        if (!m_structuredName.isEmpty()) break;
        const Components parts = components(line.value);
        // Prefix, given, additional, family, suffix: the order a name is said in.
        QStringList said;
        for (const int index : {3, 1, 2, 0, 4}) {
          const QString part = unescaped(parts.value(index)).trimmed();
          if (!part.isEmpty()) said << part;
        }
        m_structuredName = said.join(' ');
        break;
      }
      case Property::Org: {
        const Components parts = components(line.value);
        const bool kept = setOnce(m_entry.company, line, number, parts.value(0), m_previousCompany);
        if (kept && std::any_of(parts.begin() + 1, parts.end(),
                                [](QStringView unit) { return !unit.trimmed().isEmpty(); }))
          m_report.notKept(u"ORG unit", number);
        break;
      }
      case Property::Kind:
        m_organisation = m_organisation || same(line.value.trimmed(), "org");
        break;
      case Property::ShowAs:
        m_organisation = m_organisation || same(line.value.trimmed(), "COMPANY");
        break;
      case Property::Adr:
        takeAddress(line, number);
        break;
      case Property::Url:
        setOnce(company[kWebsite], line, number, line.value, m_previousFields[kWebsite]);
        break;
      case Property::Tax:
        setOnce(company[kTaxNumber], line, number, line.value, m_previousFields[kTaxNumber]);
        break;
      case Property::Distance:
        setOnce(company[kDistance], line, number, line.value, m_previousFields[kDistance]);
        break;
      case Property::Tel: {
        QString given = unescaped(line.value);
        if (given.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) given.remove(0, 4);
        QString& field = contact[line.cell ? kMobile : line.fax ? kFax : kPhone];
        if (field.isEmpty())
          field = std::move(given);
        else if (field != given)
          notKept(line, number);
        break;
      }
      case Property::Email:
        setOnce(contact[kEmail], line, number, line.value);
        break;
      case Property::Note:
        setOnce(contact[kNotes], line, number, line.value);
        break;
      case Property::Ignored:
        break;
      default:
        notKept(line, number);
        break;
    }
  }

  // The card's entry; false when it has no name at all.
  bool end(ImportEntry& entry) {
    const QString& person = m_fullName.isEmpty() ? m_structuredName : m_fullName;
    if (!m_organisation)
      m_entry.contact = person;
    else if (m_entry.company.isEmpty())
      m_entry.company = person;
    else if (!m_fullName.isEmpty() && m_fullName != m_entry.company)
      m_report.notKept(u"FN", m_fullNameLine);
    // The next card of the same company shares these texts instead of copying them again.
    m_previousCompany = m_entry.company;
    m_previousFields = m_entry.companyFields;
    entry = std::move(m_entry);
    return completeEntry(entry, m_report);
  }

 private:
  // The first address given whole: a second one is not mixed into it, but told.
  void takeAddress(const ContentLine& line, int number) {
    const Components parts = components(line.value);
    if (std::all_of(parts.begin(), parts.end(),
                    [](QStringView part) { return part.trimmed().isEmpty(); }))
      return;
    if (std::exchange(m_addressTaken, true)) {
      notKept(line, number);
      return;
    }
    for (int i = 0; i < 7; ++i) {
      const int field = kAdrFields[i];
      if (field >= 0)
        m_entry.companyFields[field] = repeated(parts.value(i), m_previousFields[field]);
    }
    placeRegion(m_entry, unescaped(parts.value(kAdrRegion)));
  }

  // The escaped VALUE of LINE into FIELD when it is still empty; a different value is told
  // as not kept. Whether the value is what FIELD holds.
  bool setOnce(QString& field, const ContentLine& line, int number, QStringView value,
               const QString& previous = {}) {
    if (field.isEmpty()) {
      field = repeated(value, previous);
      return true;
    }
    if (readsAs(value, field)) return true;
    notKept(line, number);
    return false;
  }

  void notKept(const ContentLine& line, int number) {
    if (!line.value.trimmed().isEmpty()) m_report.notKept(line.name, number);
  }

  // The escaped VALUE unescaped: PREVIOUS itself when it holds the same text.
  static QString repeated(QStringView value, const QString& previous) {
    return !previous.isEmpty() && readsAs(value, previous) ? previous : unescaped(value);
  }

  ImportReport& m_report;
  ImportEntry m_entry;
  QString m_previousCompany;
  QStringList m_previousFields = QStringList(companyFieldLabels().size());
  QString m_fullName, m_structuredName;
  int m_fullNameLine = 0;
  bool m_organisation = false;
  bool m_addressTaken = false;
};

// TEXT as a report line shows it: its beginning when it is long.
QString shortened(QStringView text) {
  constexpr int kShown = 60;
  const QString shown = store::leftCharacters(text.left(8 * kShown).toString(), kShown);
  return shown.size() < text.size() ? shown + "..." : shown;
}

// Lines that are not content lines (an old program's bare "FN", a picture's data written
// without folding) are left out and told: the first few with their text, then how many more.
class StrayLines {
 public:
  explicit StrayLines(ImportReport& report) : m_report(report) {}

  void leaveOut(int line, QStringView text) {
    if (++m_count <= kNamed)
      m_report.note(line, "not a vCard line, left out: " + shortened(text.trimmed()));
    else if (m_count == kNamed + 1)
      m_firstUntold = line;
  }

  // Tells how many were left out beyond those named.
  void finish() {
    if (m_count > kNamed)
      m_report.note(m_firstUntold,
                    QStringLiteral("%1 more lines that are not vCard lines are left out, from "
                                   "this one on")
                        .arg(m_count - kNamed));
  }

 private:
  static constexpr int kNamed = 10;
  ImportReport& m_report;
  int m_count = 0, m_firstUntold = 0;
};

}  // namespace

bool readVCards(QByteArrayView text, const EntrySink& add, ImportReport& report, QString& error) {
  CardEntry card(report);
  TextDecoder decoder(report);
  ContentLineParser parser(report);
  StrayLines strays(report);
  ContentLine parsed;
  ImportEntry entry;
  int begin = 0;
  LogicalLines lines(text);
  for (LogicalLine line; lines.next(line);) {
    const QStringView content = decoder.decode(line.octets, line.number);
    if (content.trimmed().isEmpty()) continue;
    if (!parser.parse(content, line.number, line.quotedPrintable, parsed)) {
      strays.leaveOut(line.number, content);
      continue;
    }
    // A line cut in reading is told here, unless its value is still longer than any field
    // keeps: its field's own cut tells it then.
    if (line.cut && !store::exceedsCharacters(parsed.value.toString(), kNotesLimit))
      report.note(line.number,
                  parsed.name.toString() + " is longer than any field keeps and is cut");
    const auto is = [&](Property property) {
      return parsed.property == property && same(parsed.value.trimmed(), "VCARD");
    };
    if (is(Property::Begin)) {
      if (begin != 0) {
        error = QStringLiteral("line %1: a card begins before the card of line %2 has ended")
                    .arg(line.number)
                    .arg(begin);
        return false;
      }
      begin = line.number;
      card.begin(line.number);
    } else if (begin == 0) {
      error = QStringLiteral("line %1: this line is outside any card").arg(line.number);
      return false;
    } else if (is(Property::End)) {
      if (card.end(entry)) add(entry);
      begin = 0;
    } else {
      card.take(parsed, line.number);
    }
  }
  strays.finish();
  if (begin != 0) {
    error = QStringLiteral("line %1: the card that begins here has no end (the file is cut short?)")
                .arg(begin);
    return false;
  }
  return true;
}

}  // namespace maintenance
