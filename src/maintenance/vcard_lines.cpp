#include "maintenance/vcard_lines.h"

#include <QLatin1StringView>
#include <utility>

#include "maintenance/exchange.h"

namespace maintenance {
namespace {

// Enough octets for a notes document at its limit however its characters are written: up to
// four octets each in UTF-8 (an escaped one takes two); the margin holds the name and
// parameters. A quoted-printable value takes three octets for each.
constexpr qsizetype kMostOctets = 4 * qsizetype(kNotesLimit) + 64 * 1024;
constexpr qsizetype kMostQuotedPrintableOctets = 3 * kMostOctets;

bool same(QLatin1StringView text, const char* word) {
  return text.trimmed().compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
}

// Whether the parameters before the line's first colon say quoted-printable: as ENCODING=, or
// as vCard 2.1's bare parameter. Decided once per line, from its first physical line.
bool namesQuotedPrintable(QByteArrayView line) {
  const qsizetype colon = line.indexOf(':');
  if (colon < 0) return false;
  bool name = true;
  for (const QLatin1StringView param : QLatin1StringView(line.first(colon)).tokenize(u';')) {
    if (std::exchange(name, false)) continue;
    const qsizetype equals = param.indexOf(u'=');
    if (equals < 0 ? same(param, "QUOTED-PRINTABLE")
                   : same(param.first(equals), "ENCODING") &&
                         same(param.sliced(equals + 1), "QUOTED-PRINTABLE"))
      return true;
  }
  return false;
}

// Where OCTETS, cut at SIZE, end whole: never inside a UTF-8 character, nor inside a
// quoted-printable escape.
qsizetype wholeEnd(QByteArrayView octets, qsizetype size, bool quotedPrintable) {
  if (quotedPrintable) {
    for (int back = 1; back <= 2 && back <= size; ++back)
      if (octets[size - back] == '=') return size - back;
    return size;
  }
  qsizetype lead = size;
  while (lead > 0 && size - lead < 3 && (quint8(octets[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0 || quint8(octets[lead - 1]) < 0xC0) return size;
  const quint8 byte = quint8(octets[lead - 1]);
  const qsizetype length = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  return size - (lead - 1) >= length ? size : lead - 1;
}

}  // namespace

bool LogicalLines::readPhysical() {
  if (m_at > m_file.size()) return false;
  qsizetype stop = m_file.indexOf('\n', m_at);
  if (stop < 0) stop = m_file.size();
  m_physical = m_file.sliced(m_at, stop - m_at);
  if (m_physical.endsWith('\r')) m_physical.chop(1);
  m_at = stop + 1;
  ++m_number;
  return true;
}

void LogicalLines::join(LogicalLine& line, QByteArrayView more, qsizetype bound) {
  if (line.cut) return;
  const qsizetype room = bound - m_joined.size();
  if (more.size() <= room) {
    m_joined += more;
  } else {
    m_joined += more.first(room);
    m_joined.truncate(wholeEnd(m_joined, m_joined.size(), line.quotedPrintable));
    line.cut = true;
  }
  line.octets = m_joined;
}

bool LogicalLines::next(LogicalLine& line) {
  if (!std::exchange(m_readAhead, false) && !readPhysical()) return false;
  line = {m_number, m_physical, namesQuotedPrintable(m_physical)};
  const qsizetype bound = line.quotedPrintable ? kMostQuotedPrintableOctets : kMostOctets;
  if (line.octets.size() > bound) {
    line.octets.truncate(wholeEnd(line.octets, bound, line.quotedPrintable));
    line.cut = true;
  }
  // Whether the line so far ends in a quoted-printable soft line break.
  bool softBreak = line.quotedPrintable && line.octets.endsWith('=');
  bool joined = false;
  while (readPhysical()) {
    const bool folded = m_physical.startsWith(' ') || m_physical.startsWith('\t');
    if (!folded && !softBreak) {
      m_readAhead = true;
      break;
    }
    const QByteArrayView more = folded ? m_physical.sliced(1) : m_physical;
    if (!std::exchange(joined, true)) {
      m_joined.clear();
      m_joined += line.octets;
    }
    if (!folded && !line.cut) m_joined.chop(1);  // the '=' of the soft line break
    join(line, more, bound);
    if (!more.isEmpty()) softBreak = line.quotedPrintable && more.endsWith('=');
  }
  return true;
}

}  // namespace maintenance
