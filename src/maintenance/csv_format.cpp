#include <QHash>
#include <algorithm>
#include <vector>

#include "maintenance/exchange.h"

// CSV: a header row, then one row per contact (the company's fields repeated) and one per
// company without contacts (the contact's columns empty). Import maps the header names of
// other address books too.
namespace maintenance {
namespace {

constexpr int kCompanyColumn = -1, kContactColumn = -2, kFirstName = -3, kLastName = -4;
constexpr int kContactBase = 100;  // contact field i is column kContactBase + i

// Appends VALUE as one cell, quoted when it holds a delimiter, a quote or a line break.
void appendCell(std::string& out, QByteArrayView value) {
  const bool plain = std::none_of(value.begin(), value.end(), [](char c) {
    return c == ',' || c == '"' || c == '\n' || c == '\r';
  });
  if (plain) {
    out.append(value.data(), size_t(value.size()));
    return;
  }
  out += '"';
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Appends the cells of VALUES, each after a comma.
void appendCells(std::string& out, std::span<const QByteArrayView> values) {
  for (const QByteArrayView value : values) {
    out += ',';
    appendCell(out, value);
  }
}

// Header names (lower case) and the field they fill.
const QHash<QString, int>& headerNames() {
  static const QHash<QString, int> names = [] {
    QHash<QString, int> map;
    const auto add = [&](int field, std::initializer_list<const char*> words) {
      for (const char* word : words) map.insert(QString::fromUtf8(word), field);
    };
    for (int i = 0; i < companyFieldLabels().size(); ++i)
      map.insert(companyFieldLabels()[i].toLower(), i);
    for (int i = 0; i < contactFieldLabels().size(); ++i)
      map.insert(contactFieldLabels()[i].toLower(), kContactBase + i);
    add(kCompanyColumn,
        {"company", "organization", "organisation", "org", "company name", "empresa"});
    add(kContactColumn, {"contact", "name", "full name", "display name", "contacto"});
    add(kFirstName, {"first name", "given name"});
    add(kLastName, {"last name", "family name", "surname"});
    add(0, {"address", "street address", "business street", "work street", "rua"});
    add(2, {"zip", "zip code", "postcode", "business postal code", "código postal"});
    add(3, {"city", "town", "business city"});
    add(4, {"p.o. box", "business po box"});
    add(5, {"country/region", "business country/region", "business country", "país"});
    add(6, {"web page", "web site", "url", "business web page"});
    add(7, {"vat", "vat number", "nif"});
    add(kContactBase + 0, {"phone", "business phone", "work phone", "phone number", "telefone"});
    add(kContactBase + 1, {"fax", "business fax", "work fax"});
    add(kContactBase + 2, {"mobile phone", "cell", "cell phone", "cellphone", "telemóvel"});
    add(kContactBase + 3, {"email", "e-mail address", "email address", "e-mail 1 - value"});
    add(kContactBase + 4, {"note", "notes line"});
    return map;
  }();
  return names;
}

// The delimiter of the header line: the most frequent of comma, semicolon and tab outside
// quotes.
QChar delimiterOf(QStringView text) {
  int comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (const QChar c : text) {
    if (c == '"')
      quoted = !quoted;
    else if (c == '\n' && !quoted)
      break;
    else if (!quoted && c == ',')
      ++comma;
    else if (!quoted && c == ';')
      ++semicolon;
    else if (!quoted && c == '\t')
      ++tab;
  }
  if (semicolon > comma && semicolon >= tab) return ';';
  if (tab > comma) return '\t';
  return ',';
}

// RFC 4180 records with the line each begins on. False, with ERROR, for a quote left open.
bool records(const QString& text, QChar delimiter, QList<QPair<int, QStringList>>& rows,
             QString& error) {
  int line = 1;
  int recordLine = 1;
  QStringList fields;
  QString field;
  bool quoted = false, wasQuoted = false, any = false;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < size && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"' && field.isEmpty() && !wasQuoted) {
      quoted = wasQuoted = any = true;
    } else if (c == delimiter) {
      fields << field;
      field.clear();
      wasQuoted = false;
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
      if (any || !field.isEmpty()) rows.append({recordLine, fields << field});
      fields.clear();
      field.clear();
      wasQuoted = any = false;
      recordLine = ++line;
    } else {
      // The run up to the next delimiter or line end goes in at once.
      qsizetype end = i + 1;
      while (end < size && text[end] != delimiter && text[end] != '\n' && text[end] != '\r') ++end;
      field += QStringView(text).mid(i, end - i);
      i = end - 1;
      any = true;
    }
  }
  if (quoted) {
    error = QStringLiteral("line %1: a quoted field is not closed (the file is cut short?)")
                .arg(recordLine);
    return false;
  }
  if (any || !field.isEmpty()) rows.append({recordLine, fields << field});
  return true;
}

}  // namespace

std::string csvHeader() {
  QStringList labels = QStringList{"Company"} + companyFieldLabels();
  labels << "Contact" << contactFieldLabels();
  return (labels.join(',') + "\r\n").toStdString();
}

void appendCsvRows(std::string& out, const CompanyTexts& company) {
  // A company without contacts has its row with the contact's columns empty.
  static const std::vector<QByteArrayView> noContact(contactFieldLabels().size() + 1);
  const auto appendRow = [&](const ContactTexts* contact) {
    appendCell(out, company.name);
    appendCells(out, company.fields);
    if (contact) {
      out += ',';
      appendCell(out, contact->name);
      appendCells(out, contact->fields);
    } else {
      appendCells(out, noContact);
    }
    out += "\r\n";
  };
  if (company.contacts.empty()) appendRow(nullptr);
  for (const ContactTexts& contact : company.contacts) appendRow(&contact);
}

bool readCsv(const QString& text, QList<ImportEntry>& entries, QStringList& warnings,
             QString& error) {
  // The header first: a large file of another kind is refused before it is parsed whole.
  const QChar delimiter = delimiterOf(text);
  QList<QPair<int, QStringList>> rows;
  const qsizetype headerEnd = text.indexOf('\n');
  if (!records(text.left(headerEnd < 0 ? text.size() : headerEnd), delimiter, rows, error))
    rows.clear();
  if (rows.isEmpty()) {
    error = "line 1: the file is empty, or its first line is no header";
    return false;
  }
  QList<int> columns;
  bool named = false;
  for (const QString& header : rows.first().second) {
    const int field = headerNames().value(header.trimmed().toLower(), -1000);
    columns << field;
    named = named || field == kCompanyColumn || field == kContactColumn || field == kFirstName ||
            field == kLastName;
  }
  if (!named) {
    error =
        "line 1: this is not a vCard, nor a CSV file whose header names a company or "
        "contact column";
    return false;
  }
  rows.clear();
  if (!records(text, delimiter, rows, error)) return false;
  for (qsizetype r = 1; r < rows.size(); ++r) {
    const auto& [line, cells] = rows[r];
    if (cells.size() > columns.size()) {
      error = QStringLiteral("line %1: %2 fields where the header names %3")
                  .arg(line)
                  .arg(cells.size())
                  .arg(columns.size());
      return false;
    }
    ImportEntry entry;
    entry.line = line;
    entry.companyFields.resize(companyFieldLabels().size());
    entry.contactFields.resize(contactFieldLabels().size());
    QString first, last;
    for (qsizetype c = 0; c < cells.size(); ++c) {
      const int field = columns[c];
      QString* target = nullptr;
      if (field == kCompanyColumn)
        target = &entry.company;
      else if (field == kContactColumn)
        target = &entry.contact;
      else if (field == kFirstName)
        target = &first;
      else if (field == kLastName)
        target = &last;
      else if (field >= kContactBase)
        target = &entry.contactFields[field - kContactBase];
      else if (field >= 0)
        target = &entry.companyFields[field];
      if (target && target->isEmpty()) *target = cells[c];
    }
    if (entry.contact.isEmpty()) entry.contact = QStringList{first, last}.join(' ').trimmed();
    if (completeEntry(entry, warnings)) entries.append(std::move(entry));
  }
  return true;
}

}  // namespace maintenance
