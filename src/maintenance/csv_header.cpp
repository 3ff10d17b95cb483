/*
 * Turns the header row into runs of neighbouring columns with equal roles, and can find the text
 * of a single header cell again later. The row arrives through cellBegins, cellText and end; only
 * end closes the last cell and makes columns() nonzero. On the way cellBegins leaves marks, from
 * which name() reads part of the row again with a RecordReader of its own. The line is held as a
 * view, so its octets must outlive the Header.
 */
#include "maintenance/csv_header.h"

#include <algorithm>

#include "store/name_rules.h"

namespace maintenance::csv {
namespace {

// A column's name is known by this many characters at most: far more than any a program
// writes.
constexpr int kNameLimit = 100;
// A mark every so many columns or octets: a name is read again over no more than that.
constexpr qsizetype kMarkColumns = 256, kMarkOctets = 1 << 16;

// Reads the text of one cell of the header.
class CellOf final : public RecordReader::Handler {
 public:
  explicit CellOf(qsizetype column) : m_column(column) {}
  // Refusing the first cell past the wanted one makes feed stop there.
  bool cellBegins(qsizetype column, const char*) override { return column <= m_column; }
  void cellText(const CellPiece& piece) override {
    if (piece.column == m_column) m_decoder.append(m_cell, piece);
  }
  bool endRecord(int, qsizetype) override { return false; }
  QString name() const { return store::leftCharacters(m_cell.text.trimmed(), kNameLimit); }

 private:
  qsizetype m_column;
  CellDecoder m_decoder;
  CellText m_cell{kNameLimit};
};

}  // namespace

Header::Header(QByteArrayView line, char delimiter, bool utf8)
    : m_line(line), m_delimiter(delimiter), m_utf8(utf8), m_marks{{0, 0}}, m_cell(kNameLimit) {}

void Header::cellBegins(qsizetype column, const char* at) {
  const Mark& last = m_marks.back();
  const qsizetype offset = at - m_line.data();
  // With 1000 short cells the marks stand at columns 0, 256, 512 and 768.
  if (column >= last.column + kMarkColumns ||
      (column > last.column && offset >= last.offset + kMarkOctets))
    m_marks.push_back({column, offset});
}

void Header::cellText(const CellPiece& piece) {
  if (piece.column != m_cellColumn) {
    endCell();
    m_cellColumn = piece.column;
  }
  m_decoder.append(m_cell, piece);
}

void Header::end(qsizetype cells) {
  endCell();
  m_columns = cells;
}

bool Header::namesSomeone() const {
  return std::any_of(m_runs.begin(), m_runs.end(),
                     [](const Run& run) { return run.role.namesSomeone(); });
}

QString Header::name(qsizetype column) {
  if (const auto known = m_names.constFind(column); known != m_names.constEnd()) return *known;
  // The mark {0, 0} set at construction keeps next - 1 valid. Column 600 of those 1000 is read
  // from the mark at 512, as cell 88 of the slice.
  const auto next = std::upper_bound(m_marks.begin(), m_marks.end(), column,
                                     [](qsizetype c, const Mark& mark) { return c < mark.column; });
  const Mark& mark = *(next - 1);
  const qsizetype end = next == m_marks.end() ? m_line.size() : next->offset;
  CellOf cell(column - mark.column);
  RecordReader reader(m_delimiter, cell);
  QString unused;
  if (reader.feed(m_line.sliced(mark.offset, end - mark.offset), m_utf8)) reader.finish(unused);
  QString name = cell.name();
  if (name.isEmpty()) name = QStringLiteral("column %1").arg(column + 1);
  return *m_names.insert(column, name);
}

void Header::endCell() {
  // Empty cells send no text, so there may be nothing to close.
  if (m_cellColumn < 0) return;
  const ColumnRole role = columnRole(m_cell.text);
  if (role.gives != Gives::Nothing) {
    // Columns 3, 4 and 5 of one role make a single run; an empty column among them would split it.
    if (!m_runs.empty() && m_runs.back().role == role && m_runs.back().last + 1 == m_cellColumn)
      m_runs.back().last = m_cellColumn;
    else
      m_runs.push_back({m_cellColumn, m_cellColumn, role});
  }
  // A fresh cell also restores lookAt, which is -1 after an overlong name.
  m_cell = CellText(kNameLimit);
  m_cellColumn = -1;
}

}  // namespace maintenance::csv
