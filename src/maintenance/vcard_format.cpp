#include "maintenance/exchange.h"

#include <algorithm>
#include <cstring>

// vCard: one card per contact (its company in ORG, the company's address, website and other
// data on each of its cards) and one per company without contacts (KIND:org). Company fields
// without a vCard property travel as X-WIKU- properties.
namespace maintenance {
namespace {

// Indexes of the company's fields in ADR's seven components (-1: none of ours).
constexpr int kAdrFields[7] = {4, 1, 0, 3, -1, 2, 5};
constexpr int kWebsite = 6, kTaxNumber = 7, kDistance = 8;
constexpr int kPhone = 0, kFax = 1, kMobile = 2, kEmail = 3, kNotes = 4;
constexpr const char* kTaxProperty = "X-WIKU-TAX-NUMBER";
constexpr const char* kDistanceProperty = "X-WIKU-DISTANCE";

// Writes content lines straight as UTF-8, folded after 75 octets (CRLF and a blank), never
// inside a character.
class CardWriter {
 public:
  explicit CardWriter(std::string& out) : m_out(out) {}

  void begin(const char* nameAndParams) {
    m_column = 0;
    raw(nameAndParams);
    raw(":");
  }
  // A value: its text escaped, or as it stands.
  void value(QByteArrayView text, bool escape = true) { write(text.data(), text.size(), escape); }
  void separator(char c) { put(c); }
  void end() { m_out += "\r\n"; }
  // A whole property, left out when TEXT is empty.
  void property(const char* nameAndParams, QByteArrayView text) {
    if (text.isEmpty()) return;
    begin(nameAndParams);
    value(text);
    end();
  }

 private:
  void raw(const char* text) { write(text, qsizetype(std::strlen(text)), false); }
  void write(const char* bytes, qsizetype size, bool escape) {
    const auto special = [escape](char c) {
      return escape && (c == '\\' || c == ',' || c == ';' || c == '\n');
    };
    for (qsizetype i = 0; i < size;) {
      // A run of plain ASCII that fits on the line goes in at once.
      const qsizetype limit = std::min(size, i + qsizetype(75 - m_column));
      qsizetype end = i;
      while (end < limit && quint8(bytes[end]) < 0x80 && !special(bytes[end])) ++end;
      if (end > i) {
        m_out.append(bytes + i, end - i);
        m_column += int(end - i);
        i = end;
        continue;
      }
      const char c = bytes[i++];
      if (special(c)) {
        put('\\');
        put(c == '\n' ? 'n' : c);
      } else {
        put(c);
      }
    }
  }
  void put(char c) {
    // The whole character must fit: a UTF-8 lead byte tells how many bytes follow it.
    const quint8 byte = quint8(c);
    const int size = byte < 0x80 ? 1 : byte < 0xC0 ? 0 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (size > 0 && m_column + size > 75) {
      m_out += "\r\n ";
      m_column = 1;
    }
    m_out += c;
    ++m_column;
  }

  std::string& m_out;
  int m_column = 0;
};

void writeCard(std::string& out, const CompanyTexts& company, const ContactTexts* contact,
               bool version4) {
  CardWriter card(out);
  out += version4 ? "BEGIN:VCARD\r\nVERSION:4.0\r\n" : "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  if (!contact) out += version4 ? "KIND:org\r\n" : "X-ABShowAs:COMPANY\r\n";
  const QByteArrayView name = contact ? contact->name : company.name;
  card.property("FN", name);
  if (!version4) {
    card.begin("N");
    if (contact) card.value(name);
    card.value(";;;;", false);
    card.end();
  }
  card.property("ORG", company.name);
  const std::span<const QByteArrayView> fields = company.fields;
  bool anyAdr = false;
  for (const int field : kAdrFields) anyAdr = anyAdr || (field >= 0 && !fields[field].isEmpty());
  if (anyAdr) {
    card.begin(version4 ? "ADR;TYPE=work" : "ADR;TYPE=WORK");
    for (int i = 0; i < 7; ++i) {
      if (i > 0) card.separator(';');
      if (kAdrFields[i] >= 0) card.value(fields[kAdrFields[i]]);
    }
    card.end();
  }
  card.property("URL", fields[kWebsite]);
  card.property(kTaxProperty, fields[kTaxNumber]);
  card.property(kDistanceProperty, fields[kDistance]);
  if (contact) {
    const std::span<const QByteArrayView> f = contact->fields;
    card.property(version4 ? "TEL;VALUE=text;TYPE=work,voice" : "TEL;TYPE=WORK,VOICE", f[kPhone]);
    card.property(version4 ? "TEL;VALUE=text;TYPE=work,fax" : "TEL;TYPE=WORK,FAX", f[kFax]);
    card.property(version4 ? "TEL;VALUE=text;TYPE=cell" : "TEL;TYPE=CELL", f[kMobile]);
    card.property(version4 ? "EMAIL;TYPE=work" : "EMAIL;TYPE=INTERNET,WORK", f[kEmail]);
    card.property("NOTE", f[kNotes]);
  }
  out += "END:VCARD\r\n";
}

// ---- reading ----

struct ContentLine {
  int line = 0;
  QString name;                           // upper case, without a group
  QList<QPair<QString, QString>> params;  // upper-case names; each value as written
  QStringList bareParams;                 // vCard 2.1 parameters without a name (TEL;CELL:)
  QString value;

  // The first value of the parameter NAME.
  QString param(const QString& name) const {
    for (const auto& [key, value] : params)
      if (key == name) return value;
    return {};
  }
};

QString unescaped(QStringView value) {
  if (!value.contains(u'\\')) return value.toString();
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != '\\' || i + 1 == value.size()) {
      out += c;
      continue;
    }
    const QChar next = value[++i];
    out += (next == 'n' || next == 'N') ? QChar('\n') : next;
  }
  return out;
}

// The same, sharing VALUE itself when it holds no escape.
QString unescaped(const QString& value) {
  return value.contains(u'\\') ? unescaped(QStringView(value)) : value;
}

// Components of a structured value, split at the semicolons no backslash escapes.
QStringList components(const QString& value) {
  QStringList parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      ++i;
    } else if (value[i] == ';') {
      parts << unescaped(QStringView(value).mid(start, i - start));
      start = i + 1;
    }
  }
  parts << unescaped(QStringView(value).mid(start));
  return parts;
}

// Quoted-printable (vCard 2.1) bytes back to text in the card's character set.
QString fromQuotedPrintable(const QString& value, const QString& charset) {
  QByteArray bytes;
  const QByteArray raw = value.toLatin1();
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == '=' && i + 2 < raw.size()) {
      bool ok = false;
      const int byte = raw.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        bytes += char(byte);
        i += 2;
        continue;
      }
    }
    bytes += raw[i];
  }
  return charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 || charset.isEmpty()
             ? QString::fromUtf8(bytes)
             : QString::fromLatin1(bytes);
}

bool parseLine(QStringView text, int line, ContentLine& out) {
  // The name and parameters end at the first colon outside double quotes.
  qsizetype colon = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '"')
      quoted = !quoted;
    else if (text[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon <= 0) return false;
  out.line = line;
  out.value = text.mid(colon + 1).toString();
  // Views into the line: most lines have no parameters and cost one name and one value.
  const QStringView head = text.left(colon);
  const qsizetype semicolon = head.indexOf(u';');
  const QStringView name = semicolon < 0 ? head : head.left(semicolon);
  out.name = name.mid(name.lastIndexOf(u'.') + 1).trimmed().toString().toUpper();
  if (semicolon < 0) return !out.name.isEmpty();
  for (const QStringView param : head.mid(semicolon + 1).split(u';')) {
    const qsizetype equals = param.indexOf(u'=');
    if (equals < 0) {
      out.bareParams << param.trimmed().toString().toUpper();
      continue;
    }
    QString value = param.mid(equals + 1).toString();
    value.remove('"');
    const QString paramName = param.left(equals).trimmed().toString().toUpper();
    for (const QString& part : value.split(',')) out.params.append({paramName, part});
  }
  if (out.param("ENCODING").compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0)
    out.value = fromQuotedPrintable(out.value, out.param("CHARSET"));
  return !out.name.isEmpty();
}

QStringList typesOf(const ContentLine& line) {
  QStringList types = line.bareParams;
  for (const auto& [name, value] : line.params)
    if (name == QLatin1String("TYPE")) types << value.trimmed().toUpper();
  return types;
}

// The card's entry; false when it has no name at all.
bool entryOf(const QList<ContentLine>& card, int beginLine, ImportEntry& entry,
             QStringList& warnings) {
  entry = {};
  entry.line = beginLine;
  entry.companyFields.resize(companyFieldLabels().size());
  entry.contactFields.resize(contactFieldLabels().size());
  const auto setOnce = [](QString& field, const QString& value) {
    if (field.isEmpty()) field = value;
  };
  QString fullName, structuredName;
  bool organisation = false;
  for (const ContentLine& line : card) {
    const QString& name = line.name;
    if (name == QLatin1String("FN")) {
      setOnce(fullName, unescaped(line.value));
    } else if (name == QLatin1String("N")) {
      const QStringList parts = components(line.value);
      // Prefix, given, additional, family, suffix: the order a name is said in.
      QStringList said;
      for (const int index : {3, 1, 2, 0, 4}) {
        const QString part = parts.value(index).trimmed();
        if (!part.isEmpty()) said << part;
      }
      setOnce(structuredName, said.join(' '));
    } else if (name == QLatin1String("ORG")) {
      setOnce(entry.company, components(line.value).value(0));
    } else if (name == QLatin1String("KIND") || name == QLatin1String("X-ADDRESSBOOKSERVER-KIND")) {
      organisation = organisation || line.value.trimmed().compare("org", Qt::CaseInsensitive) == 0;
    } else if (name == QLatin1String("X-ABSHOWAS")) {
      organisation =
          organisation || line.value.trimmed().compare("COMPANY", Qt::CaseInsensitive) == 0;
    } else if (name == QLatin1String("ADR")) {
      const QStringList parts = components(line.value);
      for (int i = 0; i < 7; ++i) {
        if (kAdrFields[i] >= 0) setOnce(entry.companyFields[kAdrFields[i]], parts.value(i));
      }
    } else if (name == QLatin1String("URL")) {
      setOnce(entry.companyFields[kWebsite], unescaped(line.value));
    } else if (name == QLatin1String(kTaxProperty)) {
      setOnce(entry.companyFields[kTaxNumber], unescaped(line.value));
    } else if (name == QLatin1String(kDistanceProperty)) {
      setOnce(entry.companyFields[kDistance], unescaped(line.value));
    } else if (name == QLatin1String("TEL")) {
      const QStringList types = typesOf(line);
      QString number = unescaped(line.value);
      if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) number = number.mid(4);
      const int field = types.contains(QLatin1String("CELL"))  ? kMobile
                        : types.contains(QLatin1String("FAX")) ? kFax
                                                               : kPhone;
      setOnce(entry.contactFields[field], number);
    } else if (name == QLatin1String("EMAIL")) {
      setOnce(entry.contactFields[kEmail], unescaped(line.value));
    } else if (name == QLatin1String("NOTE")) {
      setOnce(entry.contactFields[kNotes], unescaped(line.value));
    }
  }
  const QString person = fullName.isEmpty() ? structuredName : fullName;
  if (organisation) {
    if (entry.company.isEmpty()) entry.company = person;
  } else {
    entry.contact = person;
  }
  return completeEntry(entry, warnings);
}

}  // namespace

void appendVCards(std::string& out, const CompanyTexts& company, bool version4) {
  if (company.contacts.empty()) writeCard(out, company, nullptr, version4);
  for (const ContactTexts& contact : company.contacts) writeCard(out, company, &contact, version4);
}

bool readVCards(QByteArrayView text, bool utf8, QList<ImportEntry>& entries, QStringList& warnings,
                QString& error) {
  QList<ContentLine> card;
  int begin = 0;
  // Handles one logical line; false, with ERROR, when the file is broken there.
  const auto handle = [&](int line, QByteArrayView bytes) {
    // Decoded line by line: the whole file is never held as text.
    const QString content = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    if (content.trimmed().isEmpty()) return true;
    ContentLine parsed;
    if (!parseLine(content, line, parsed)) {
      error = QStringLiteral("line %1: this is not a vCard line").arg(line);
      return false;
    }
    const auto is = [&](const char* name, const char* value) {
      return parsed.name == QLatin1String(name) &&
             parsed.value.trimmed().compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
    };
    if (is("BEGIN", "VCARD")) {
      if (begin != 0) {
        error = QStringLiteral("line %1: a card begins before the card of line %2 has ended")
                    .arg(line)
                    .arg(begin);
        return false;
      }
      begin = line;
      card.clear();
    } else if (begin == 0) {
      error = QStringLiteral("line %1: this line is outside any card").arg(line);
      return false;
    } else if (is("END", "VCARD")) {
      ImportEntry entry;
      if (entryOf(card, begin, entry, warnings)) entries.append(std::move(entry));
      begin = 0;
    } else {
      card.append(std::move(parsed));
    }
    return true;
  };
  // Logical lines, one at a time: a physical line that begins with a blank or a tab continues
  // the one before; a quoted-printable value ending in '=' continues on the next line.
  // A line that is not continued stays a view into the file; only a continued one is joined.
  QByteArrayView pending;
  QByteArray joined;
  const auto join = [&](QByteArrayView more) {
    if (pending.data() != joined.constData()) joined = pending.toByteArray();
    joined += more;
    pending = joined;
  };
  int pendingLine = 0;
  int number = 0;
  // Physical lines one by one, without a list of them all.
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype stop = text.indexOf('\n', start);
    if (stop < 0) stop = text.size();
    QByteArrayView physical = text.sliced(start, stop - start);
    start = stop + 1;
    ++number;
    if (physical.endsWith('\r')) physical.chop(1);
    if (pendingLine != 0 && (physical.startsWith(' ') || physical.startsWith('\t'))) {
      join(physical.sliced(1));
      continue;
    }
    if (pendingLine != 0 && pending.endsWith('=') &&
        QLatin1String(pending).contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive)) {
      join({});
      joined.chop(1);
      join(physical);
      continue;
    }
    if (pendingLine != 0 && !handle(pendingLine, pending)) return false;
    pending = physical;
    pendingLine = number;
  }
  if (pendingLine != 0 && !handle(pendingLine, pending)) return false;
  if (begin != 0) {
    error = QStringLiteral(
                "line %1: the card that begins here has no end (the file is cut "
                "short?)")
                .arg(begin);
    return false;
  }
  return true;
}

}  // namespace maintenance
