#include "maintenance/csv_entries.h"

#include <algorithm>
#include <climits>

namespace maintenance::csv {
namespace {

constexpr int kStreet = 0, kNotes = 4;
// Google joins the values of a type that has several, such as two work e-mail addresses.
constexpr QStringView kSeveral = u" ::: ";

// A notes line goes to the company's notes document when the row has no contact.
int limitOf(const ColumnRole& role) {
  return role.gives == Gives::ContactField && role.field == kNotes ? kNotesLimit : kFieldLimit;
}

bool hasValue(QStringView text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

}  // namespace

bool Entries::cellBegins(qsizetype column, const char* at) {
  if (readingHeader()) m_header.cellBegins(column, at);
  return true;
}

void Entries::cellText(const CellPiece& piece) {
  if (readingHeader()) {
    m_header.cellText(piece);
    return;
  }
  // Cells beyond the header's columns refuse the row at its end.
  if (piece.column >= m_header.columns()) return;
  if (piece.column != m_column) {
    m_column = piece.column;
    m_told = false;
    m_role = m_header.role(piece.column, m_cursor);
    if (m_role && m_role->gives != Gives::Description)
      m_given.push_back({piece.column, m_role, CellText(limitOf(*m_role))});
  }
  if (!m_role) {
    // No field keeps it: its text is looked at only to tell that it had one.
    if (!m_told && !isBlank(piece.bytes)) {
      m_report.notKept(m_header.name(piece.column), piece.line);
      m_told = true;
    }
    return;
  }
  if (m_role->gives != Gives::Description) m_decoder.append(m_given.back().cell, piece);
}

bool Entries::endRecord(int line, qsizetype cells) {
  if (readingHeader()) {
    m_header.end(cells);
    if (m_header.namesSomeone()) return true;
    m_fault =
        "line 1: this is not a vCard, nor a CSV file whose header names a company or contact "
        "column";
    return false;
  }
  if (cells > m_header.columns()) {
    m_fault = QStringLiteral("line %1: %2 fields where the header names %3")
                  .arg(line)
                  .arg(cells)
                  .arg(m_header.columns());
    return false;
  }
  ImportEntry entry = entryOf(line);
  m_given.clear();
  m_cursor = 0;
  m_column = -1;
  if (completeEntry(entry, m_report)) m_add(entry);
  return true;
}

ImportEntry Entries::entryOf(int line) {
  ImportEntry entry;
  entry.line = line;
  entry.companyFields.resize(companyFieldLabels().size());
  entry.contactFields.resize(contactFieldLabels().size());
  // One address is kept whole, the first in rank of those given: a person's work address
  // before the home one. The others are told as not kept.
  int kept = INT_MAX;
  for (const Given& given : m_given)
    if (given.role->isAddress() && hasValue(given.cell.text))
      kept = std::min(kept, given.role->addressRank);
  // A formatted address says again what its parts say, when they are given.
  const auto hasParts = [&](int rank) {
    return std::any_of(m_given.begin(), m_given.end(), [&](const Given& given) {
      return given.role->isAddress() && given.role->gives != Gives::FormattedAddress &&
             given.role->addressRank == rank;
    });
  };
  QString nameParts[kNameParts];
  QString region;
  for (Given& given : m_given) {
    const ColumnRole& role = *given.role;
    if (role.isAddress() && role.addressRank != kept) {
      if (hasValue(given.cell.text)) m_report.notKept(m_header.name(given.column), line);
      continue;
    }
    switch (role.gives) {
      case Gives::Company:
        keep(entry.company, given, line);
        break;
      case Gives::Contact:
        keep(entry.contact, given, line);
        break;
      case Gives::NamePrefix:
      case Gives::GivenName:
      case Gives::MiddleName:
      case Gives::FamilyName:
      case Gives::NameSuffix:
        keep(nameParts[int(role.gives) - int(Gives::NamePrefix)], given, line);
        break;
      case Gives::CompanyField:
        keep(entry.companyFields[role.field], given, line);
        break;
      case Gives::Region:
        keep(region, given, line);
        break;
      case Gives::FormattedAddress:
        if (!hasParts(role.addressRank)) keep(entry.companyFields[kStreet], given, line);
        break;
      case Gives::ContactField:
        keep(entry.contactFields[role.field], given, line);
        break;
      case Gives::Phone:
        keep(entry.contactFields[phoneField(phoneType(role.group))], given, line);
        break;
      case Gives::PhoneType:  // read with its phone
      case Gives::Description:
      case Gives::Nothing:
        break;
    }
  }
  // A person's name in parts, when no column gives it whole.
  if (entry.contact.isEmpty()) {
    QStringList said;
    for (const QString& part : nameParts)
      if (hasValue(part)) said << part.trimmed();
    entry.contact = said.join(' ');
  }
  placeRegion(entry, region);
  return entry;
}

void Entries::keep(QString& target, Given& given, int line) {
  QString value = std::move(given.cell.text);
  const auto tell = [&] { m_report.notKept(m_header.name(given.column), line); };
  if (given.role->several) {
    if (const qsizetype first = value.indexOf(kSeveral); first >= 0) {
      for (const QStringView other : QStringView(value).sliced(first).tokenize(kSeveral))
        if (hasValue(other)) tell();
      value.truncate(first);
    }
  }
  if (target.isEmpty())
    target = std::move(value);
  else if (value != target && hasValue(value))
    tell();
}

QStringView Entries::phoneType(int group) const {
  for (const Given& given : m_given)
    if (given.role->gives == Gives::PhoneType && given.role->group == group) return given.cell.text;
  return {};
}

}  // namespace maintenance::csv
