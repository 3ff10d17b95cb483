#include <QHash>
#include <algorithm>
#include <functional>
#include <utility>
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

// RFC 4180 records, read from the text a piece at a time: each piece ends at a line end (or
// the file's end), so that a record may span pieces only inside quotes.
class CsvRecords {
 public:
  // ON_RECORD(line, fields) is called with each record and the line it begins on.
  using RecordSink = std::function<void(int, QStringList&)>;
  CsvRecords(QChar delimiter, RecordSink onRecord)
      : m_delimiter(delimiter), m_onRecord(std::move(onRecord)) {}

  void feed(QStringView text) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
      const QChar c = text[i];
      if (m_quoted) {
        if (c == '"') {
          if (i + 1 < size && text[i + 1] == '"') {
            m_field += '"';
            ++i;
          } else {
            m_quoted = false;
          }
        } else {
          if (c == '\n') ++m_line;
          m_field += c;
        }
        continue;
      }
      if (c == '"' && m_field.isEmpty() && !m_wasQuoted) {
        m_quoted = m_wasQuoted = m_any = true;
      } else if (c == m_delimiter) {
        m_fields << m_field;
        m_field.clear();
        m_wasQuoted = false;
        m_any = true;
      } else if (c == '\n' || c == '\r') {
        if (c == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
        endRecord();
        m_recordLine = ++m_line;
      } else {
        // The run up to the next delimiter or line end goes in at once.
        qsizetype end = i + 1;
        while (end < size && text[end] != m_delimiter && text[end] != '\n' && text[end] != '\r')
          ++end;
        m_field += text.mid(i, end - i);
        i = end - 1;
        m_any = true;
      }
    }
  }

  // False, with ERROR, for a quote left open.
  bool finish(QString& error) {
    if (m_quoted) {
      error = QStringLiteral("line %1: a quoted field is not closed (the file is cut short?)")
                  .arg(m_recordLine);
      return false;
    }
    endRecord();
    return true;
  }

 private:
  void endRecord() {
    if (m_any || !m_field.isEmpty()) {
      m_fields << m_field;
      m_onRecord(m_recordLine, m_fields);
    }
    m_fields.clear();
    m_field.clear();
    m_wasQuoted = m_any = false;
  }

  QChar m_delimiter;
  RecordSink m_onRecord;
  int m_line = 1;
  int m_recordLine = 1;
  QStringList m_fields;
  QString m_field;
  bool m_quoted = false, m_wasQuoted = false, m_any = false;
};

// Feeds FILE to RECORDS line by line.
bool feedLines(QByteArrayView file, TextDecoder& decoder, CsvRecords& records, QString& error) {
  int line = 1;
  for (qsizetype start = 0; start < file.size(); ++line) {
    const qsizetype newline = file.indexOf('\n', start);
    const qsizetype end = newline < 0 ? file.size() : newline + 1;
    records.feed(decoder.decode(file.sliced(start, end - start), line));
    start = end;
  }
  return records.finish(error);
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

bool readCsv(QByteArrayView file, const EntrySink& add, ImportReport& report, QString& error) {
  // The header first: a large file of another kind is refused before it is parsed whole.
  const qsizetype headerEnd = file.indexOf('\n');
  const QByteArrayView headerBytes = file.first(headerEnd < 0 ? file.size() : headerEnd);
  // The header's own reading is not told: feedLines reads it again.
  ImportReport unused;
  TextDecoder headerDecoder(unused);
  const QString headerLine = headerDecoder.decode(headerBytes, 1).toString();
  const QChar delimiter = delimiterOf(headerLine);
  QStringList header;
  CsvRecords headerRecords(delimiter, [&](int, QStringList& fields) {
    if (header.isEmpty()) header = fields;
  });
  headerRecords.feed(headerLine);
  if (!headerRecords.finish(error) || header.isEmpty()) {
    error = "line 1: the file is empty, or its first line is no header";
    return false;
  }
  QList<int> columns;
  bool named = false;
  for (const QString& name : header) {
    const int field = headerNames().value(name.trimmed().toLower(), -1000);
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
  // The rows after the header, each handed on as it is read; the first fault ends the read.
  bool isHeader = true;
  QString fault;
  ImportEntry entry;
  CsvRecords rows(delimiter, [&](int line, QStringList& cells) {
    if (std::exchange(isHeader, false) || !fault.isEmpty()) return;
    if (cells.size() > columns.size()) {
      fault = QStringLiteral("line %1: %2 fields where the header names %3")
                  .arg(line)
                  .arg(cells.size())
                  .arg(columns.size());
      return;
    }
    entry = {};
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
      if (target && target->isEmpty()) *target = std::move(cells[c]);
    }
    if (entry.contact.isEmpty()) entry.contact = QStringList{first, last}.join(' ').trimmed();
    if (completeEntry(entry, report)) add(entry);
  });
  TextDecoder decoder(report);
  if (!feedLines(file, decoder, rows, error)) return false;
  if (!fault.isEmpty()) {
    error = fault;
    return false;
  }
  return true;
}

}  // namespace maintenance
