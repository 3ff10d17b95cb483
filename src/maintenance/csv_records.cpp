#include "maintenance/csv_records.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "store/name_rules.h"
#include "store/octets.h"

namespace maintenance::csv {
namespace {

// The first of the octets A, B and C in [AT, STOP), or STOP; eight octets at a time, since
// most of a file is plain text between them.
const char* findAny(const char* at, const char* stop, char a, char b, char c) {
  for (; stop - at >= 8; at += 8) {
    const quint64 word = store::octets::load(at);
    if (store::octets::has(word, a) || store::octets::has(word, b) || store::octets::has(word, c))
      break;
  }
  for (; at < stop; ++at)
    if (*at == a || *at == b || *at == c) return at;
  return stop;
}

}  // namespace

bool RecordReader::feed(QByteArrayView bytes, bool utf8) {
  const char* at = bytes.data();
  const char* const stop = at + bytes.size();
  while (at < stop) {
    switch (m_state) {
      case State::AfterCarriageReturn:
        m_state = State::CellStart;
        if (*at == '\n') ++at;
        break;
      case State::CellStart:
        if (!m_handler.cellBegins(m_column, at)) return false;
        if (*at == '"') {
          m_inRecord = true;
          m_state = State::Quoted;
          ++at;
          break;
        }
        m_state = State::Unquoted;
        [[fallthrough]];
      case State::Unquoted: {
        const char* const end = findAny(at, stop, m_delimiter, '\n', '\r');
        if (end > at) {
          m_inRecord = true;
          send(at, end, utf8);
        }
        at = end;
        if (at == stop) break;
        if (*at++ == m_delimiter) {
          m_inRecord = true;
          ++m_column;
          m_state = State::CellStart;
        } else if (!endLine(at[-1] == '\r')) {
          return false;
        }
        break;
      }
      case State::Quoted: {
        const void* const quote = std::memchr(at, '"', size_t(stop - at));
        const char* const end = quote ? static_cast<const char*>(quote) : stop;
        m_line += int(std::count(at, end, '\n'));
        if (end > at) send(at, end, utf8);
        at = end;
        if (at < stop) {
          ++at;
          m_state = State::QuoteInQuoted;
        }
        break;
      }
      case State::QuoteInQuoted:
        if (*at == '"') {
          send(at, at + 1, utf8);
          ++at;
          m_state = State::Quoted;
        } else {
          // The quote closed the cell's quoted part: what follows it is read as it stands.
          m_state = State::Unquoted;
        }
        break;
    }
  }
  return true;
}

bool RecordReader::finish(QString& error) {
  if (m_state == State::Quoted) {
    error = QStringLiteral("line %1: a quoted field is not closed (the file is cut short?)")
                .arg(m_recordLine);
    return false;
  }
  endLine(false);
  return true;
}

void RecordReader::send(const char* from, const char* to, bool utf8) {
  m_handler.cellText({m_recordLine, m_column, QByteArrayView(from, to - from), utf8});
}

bool RecordReader::endLine(bool carriageReturn) {
  const bool record = std::exchange(m_inRecord, false);
  const int line = m_recordLine;
  const qsizetype cells = m_column + 1;
  m_column = 0;
  m_recordLine = ++m_line;
  m_state = carriageReturn ? State::AfterCarriageReturn : State::CellStart;
  return !record || m_handler.endRecord(line, cells);
}

char delimiterOf(QByteArrayView line) {
  int comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (quoted)
      continue;
    else if (c == ',')
      ++comma;
    else if (c == ';')
      ++semicolon;
    else if (c == '\t')
      ++tab;
  }
  if (semicolon > comma && semicolon >= tab) return ';';
  if (tab > comma) return '\t';
  return ',';
}

void CellDecoder::append(CellText& cell, const CellPiece& piece) {
  QByteArrayView bytes = piece.bytes;
  while (!bytes.isEmpty() && cell.lookAt >= 0) {
    // An octet gives at most one UTF-16 unit: a piece short of the next look goes in whole.
    const qsizetype room = cell.lookAt - cell.text.size();
    if (bytes.size() < room) {
      decode(cell.text, bytes, piece.utf8);
      return;
    }
    qsizetype take = std::max<qsizetype>(room, 1);
    while (piece.utf8 && take < bytes.size() && (quint8(bytes[take]) & 0xC0) == 0x80) ++take;
    decode(cell.text, bytes.first(take), piece.utf8);
    bytes = bytes.sliced(take);
    if (cell.text.size() < cell.lookAt) continue;
    // Characters are counted as the cut counts them, each time the text has doubled, until
    // there are more than the limit.
    if (store::exceedsCharacters(cell.text, cell.limit))
      cell.lookAt = -1;
    else
      cell.lookAt = 2 * cell.text.size();
  }
}

void CellDecoder::decode(QString& text, QByteArrayView bytes, bool utf8) {
  // ASCII, most of a file, is read as Latin-1 is: at once. Most cells come in one piece,
  // made at their size.
  const bool latin1 = !utf8 || store::octets::isAscii(bytes);
  if (text.isEmpty()) {
    text = latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    return;
  }
  if (latin1) {
    text.append(QLatin1StringView(bytes));
    return;
  }
  const qsizetype size = text.size();
  text.resize(size + bytes.size());
  const QChar* const end = m_utf8.appendToBuffer(text.data() + size, bytes);
  text.truncate(end - text.constData());
}

bool isBlank(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace maintenance::csv
