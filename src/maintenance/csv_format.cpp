#include <algorithm>
#include <vector>

#include "maintenance/csv_entries.h"
#include "maintenance/exchange.h"

// CSV: a header row, then one row per contact (the company's fields repeated) and one per
// company without contacts (the contact's columns empty). Import maps the header names of
// other address books too.
namespace maintenance {
namespace {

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

}  // namespace

std::string csvHeader() {
  QStringList labels = QStringList{"Company"} + companyFieldLabels();
  labels << "Contact" << contactFieldLabels();
  return (labels.join(',') + "\r\n").toStdString();
}

void appendCsvRows(std::string& out, const store::CompanyTexts& company) {
  // A company without contacts has its row with the contact's columns empty.
  static const std::vector<QByteArrayView> noContact(contactFieldLabels().size() + 1);
  const auto appendRow = [&](const store::ContactTexts* contact) {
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
  for (const store::ContactTexts& contact : company.contacts) appendRow(&contact);
}

bool readCsv(QByteArrayView file, const EntrySink& add, ImportReport& report, QString& error) {
  TextDecoder decoder(report);
  const qsizetype firstEnd = file.indexOf('\n') + 1;  // 0: the file is one line
  const QByteArrayView first = firstEnd > 0 ? file.first(firstEnd) : file;
  const bool utf8 = decoder.readsAsUtf8(first, 1);
  const char delimiter = csv::delimiterOf(first);
  csv::Header header(first, delimiter, utf8);
  csv::Entries entries(header, add, report);
  csv::RecordReader records(delimiter, entries);
  // The header ends on the first line: a large file of another kind is refused before the
  // rest is read.
  records.feed(first, utf8);
  if (first.size() == file.size() && header.columns() == 0) {
    QString openQuote;
    records.finish(openQuote);
  }
  if (!entries.fault().isEmpty() || header.columns() == 0) {
    error = entries.fault().isEmpty() ? "line 1: the file is empty, or its first line is no header"
                                      : entries.fault();
    return false;
  }
  // The rows, a line at a time, each line read as UTF-8 or else as Latin-1; the first fault
  // ends the reading.
  int line = 2;
  for (qsizetype start = first.size(); start < file.size(); ++line) {
    const qsizetype newline = file.indexOf('\n', start);
    const QByteArrayView bytes =
        file.sliced(start, (newline < 0 ? file.size() : newline + 1) - start);
    if (!records.feed(bytes, decoder.readsAsUtf8(bytes, line))) break;
    start += bytes.size();
  }
  if (entries.fault().isEmpty() && !records.finish(error)) return false;
  if (!entries.fault().isEmpty()) {
    error = entries.fault();
    return false;
  }
  return true;
}

}  // namespace maintenance
