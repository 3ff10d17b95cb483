#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "maintenance/csv_columns.h"
#include "maintenance/csv_records.h"

// The header row of a CSV file. Only the columns that give something are kept, as runs of
// columns giving the same; a column's name is read again from the header when one of its
// values is told as not kept. Empty and unknown columns cost nothing, however many.
namespace maintenance::csv {

class Header {
 public:
  // LINE: the file's first line, where the header must end, read as UTF-8 or Latin-1.
  Header(QByteArrayView line, char delimiter, bool utf8);

  // The header as it is read: where a cell begins, a piece of its text, the header's end.
  void cellBegins(qsizetype column, const char* at);
  void cellText(const CellPiece& piece);
  void end(qsizetype cells);

  // The header's columns; 0 until it has ended.
  qsizetype columns() const { return m_columns; }
  // Whether some column names a company or a person.
  bool namesSomeone() const;

  // What COLUMN gives, or null for nothing. A record's columns are looked up in increasing
  // order, CURSOR (0 at the record's start) keeping the place.
  const ColumnRole* role(qsizetype column, qsizetype& cursor) const {
    while (cursor < qsizetype(m_runs.size()) && m_runs[size_t(cursor)].last < column) ++cursor;
    if (cursor == qsizetype(m_runs.size()) || m_runs[size_t(cursor)].first > column) return nullptr;
    return &m_runs[size_t(cursor)].role;
  }
  // The name of COLUMN as the header gives it, or "column N" when it gives none.
  QString name(qsizetype column);

 private:
  void endCell();

  struct Run {
    qsizetype first, last;
    ColumnRole role;
  };
  // Where a cell begins in the header, now and then: a name is read from the mark before it.
  struct Mark {
    qsizetype column, offset;
  };

  QByteArrayView m_line;
  char m_delimiter;
  bool m_utf8;
  std::vector<Run> m_runs;
  std::vector<Mark> m_marks;
  CellDecoder m_decoder;
  CellText m_cell;
  qsizetype m_cellColumn = -1;
  qsizetype m_columns = 0;
  QHash<qsizetype, QString> m_names;
};

}  // namespace maintenance::csv
