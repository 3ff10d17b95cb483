#pragma once

#include <vector>

#include "maintenance/csv_header.h"
#include "maintenance/exchange.h"

// A CSV file's records as entries: the header first, then each row as it is read, its cells
// placed in the fields their columns give.
namespace maintenance::csv {

class Entries final : public RecordReader::Handler {
 public:
  Entries(Header& header, const EntrySink& add, ImportReport& report)
      : m_header(header), m_add(add), m_report(report) {}

  bool cellBegins(qsizetype column, const char* at) override;
  void cellText(const CellPiece& piece) override;
  bool endRecord(int line, qsizetype cells) override;

  // Why the reading stopped: a header that names no one, a row longer than the header.
  const QString& fault() const { return m_fault; }

 private:
  // A value of a column that gives a field, held until the row's end: which value a field
  // keeps is known only then (the address given first in rank, a phone's type).
  struct Given {
    qsizetype column;
    const ColumnRole* role;
    CellText cell;
  };
  bool readingHeader() const { return m_header.columns() == 0; }
  ImportEntry entryOf(int line);
  // Keeps the value of GIVEN in TARGET when it is empty; what is not kept is told.
  void keep(QString& target, Given& given, int line);
  // The type given for the phone of GROUP.
  QStringView phoneType(int group) const;

  Header& m_header;
  const EntrySink& m_add;
  ImportReport& m_report;
  CellDecoder m_decoder;
  std::vector<Given> m_given;          // the row's, in column order
  qsizetype m_cursor = 0;              // the row's place among the header's columns
  qsizetype m_column = -1;             // the column of the last piece read
  const ColumnRole* m_role = nullptr;  // what it gives
  bool m_told = false;                 // its value was told as not kept
  QString m_fault;
};

}  // namespace maintenance::csv
