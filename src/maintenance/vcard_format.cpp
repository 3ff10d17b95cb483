#include "maintenance/exchange.h"
#include "maintenance/octets.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <string_view>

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

// The octets that go into a line as they are: ASCII, and in a value not those escaped.
constexpr std::array<bool, 256> plainOctets(bool inValue) {
  std::array<bool, 256> plain{};
  for (int octet = 0; octet < 0x80; ++octet)
    plain[size_t(octet)] =
        !inValue || (octet != '\\' && octet != ',' && octet != ';' && octet != '\n');
  return plain;
}
constexpr std::array<bool, 256> kPlainInValue = plainOctets(true);
constexpr std::array<bool, 256> kPlainAscii = plainOctets(false);

// Writes content lines straight as UTF-8, folded after 75 octets (CRLF and a blank), never
// inside a character.
class CardWriter {
 public:
  explicit CardWriter(std::string& out) : m_out(out) {}

  // A property's name and parameters: ours, all short enough for the line they begin.
  void begin(std::string_view nameAndParams) {
    Q_ASSERT(nameAndParams.size() < size_t(kLineOctets));
    m_out.append(nameAndParams);
    m_out += ':';
    m_column = int(nameAndParams.size()) + 1;
  }
  // A value: its text escaped, or as it stands.
  void value(QByteArrayView text, bool escape = true) { write(text.data(), text.size(), escape); }
  void separator(char c) { put(c); }
  void end() { m_out += "\r\n"; }
  // A whole property, left out when TEXT is empty.
  void property(std::string_view nameAndParams, QByteArrayView text) {
    if (text.isEmpty()) return;
    begin(nameAndParams);
    value(text);
    end();
  }

 private:
  void write(const char* bytes, qsizetype size, bool escape) {
    const std::array<bool, 256>& plain = escape ? kPlainInValue : kPlainAscii;
    const char* at = bytes;
    const char* const stop = bytes + size;
    while (at < stop) {
      if (m_column >= kLineOctets) fold();
      // A run of plain ASCII that fits on the line goes in at once.
      const char* const limit = at + std::min<qsizetype>(stop - at, kLineOctets - m_column);
      const char* end = at;
      while (limit - end >= 8 && plainWord(octets::load(end), escape)) end += 8;
      while (end < limit && plain[quint8(*end)]) ++end;
      if (end > at) {
        m_out.append(at, size_t(end - at));
        m_column += int(end - at);
        at = end;
        continue;
      }
      const quint8 byte = quint8(*at++);
      if (byte < 0x80) {
        put('\\');
        put(byte == '\n' ? 'n' : char(byte));
        continue;
      }
      // A character of several octets goes on one line whole: its lead octet tells how many
      // follow it.
      const int octets = byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      if (byte >= 0xC0 && m_column + octets > kLineOctets) fold();
      m_out += char(byte);
      ++m_column;
      for (int i = 1; i < octets && at < stop && (quint8(*at) & 0xC0) == 0x80; ++i, ++at) {
        m_out += *at;
        ++m_column;
      }
    }
  }
  // Whether eight octets all go in as they are.
  static bool plainWord(quint64 word, bool escape) {
    if (word & octets::kHighs) return false;
    return !escape || !(octets::has(word, '\\') || octets::has(word, ',') ||
                        octets::has(word, ';') || octets::has(word, '\n'));
  }
  void put(char c) {
    if (m_column >= kLineOctets) fold();
    m_out += c;
    ++m_column;
  }
  void fold() {
    m_out += "\r\n ";
    m_column = 1;
  }

  static constexpr int kLineOctets = 75;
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

// One content line, as views into its decoded text.
// The properties read, each by the names it goes by; any other is Other.
enum class Property {
  Other,
  Begin,
  End,
  Fn,
  N,
  Org,
  Kind,
  ShowAs,
  Adr,
  Url,
  Tax,
  Distance,
  Tel,
  Email,
  Note
};

struct ContentLine {
  QStringView name;  // without its group
  Property property = Property::Other;
  QStringView value;  // as written, or decoded from quoted-printable
  bool cell = false;  // a TYPE (or a bare vCard 2.1 parameter) says CELL
  bool fax = false;   // ... or FAX
};

// The property a name stands for, its case set aside. Every line asks: the name is put in
// upper case once and looked up, not compared with each name in turn.
Property propertyOf(QStringView name) {
  static const QHash<QByteArray, Property> names = {{"BEGIN", Property::Begin},
                                                    {"END", Property::End},
                                                    {"FN", Property::Fn},
                                                    {"N", Property::N},
                                                    {"ORG", Property::Org},
                                                    {"KIND", Property::Kind},
                                                    {"X-ADDRESSBOOKSERVER-KIND", Property::Kind},
                                                    {"X-ABSHOWAS", Property::ShowAs},
                                                    {"ADR", Property::Adr},
                                                    {"URL", Property::Url},
                                                    {kTaxProperty, Property::Tax},
                                                    {kDistanceProperty, Property::Distance},
                                                    {"TEL", Property::Tel},
                                                    {"EMAIL", Property::Email},
                                                    {"NOTE", Property::Note}};
  char upper[32];
  if (name.size() > qsizetype(sizeof upper)) return Property::Other;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= 0x80) return Property::Other;
    upper[i] = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return names.value(QByteArray::fromRawData(upper, name.size()), Property::Other);
}

bool same(QStringView text, const char* word) {
  return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString unescaped(QStringView value) {
  qsizetype backslash = value.indexOf(u'\\');
  if (backslash < 0) return value.toString();
  QString out;
  out.reserve(value.size());
  qsizetype from = 0;
  // The text between escapes goes in whole.
  for (; backslash >= 0; backslash = value.indexOf(u'\\', from)) {
    out += value.mid(from, backslash - from);
    if (backslash + 1 == value.size()) {
      from = backslash;
      break;
    }
    const QChar next = value[backslash + 1];
    out += (next == 'n' || next == 'N') ? QChar('\n') : next;
    from = backslash + 2;
  }
  out += value.mid(from);
  return out;
}

// Whether the escaped VALUE reads as TEXT once unescaped.
bool readsAs(QStringView value, QStringView text) {
  qsizetype at = 0;
  for (qsizetype i = 0; i < value.size(); ++i, ++at) {
    QChar c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const QChar next = value[++i];
      c = (next == 'n' || next == 'N') ? QChar('\n') : next;
    }
    if (at == text.size() || text[at] != c) return false;
  }
  return at == text.size();
}

// Components of a structured value, split at the semicolons no backslash escapes; still
// escaped.
QVarLengthArray<QStringView, 8> components(QStringView value) {
  QVarLengthArray<QStringView, 8> parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      ++i;
    } else if (value[i] == ';') {
      parts.append(value.mid(start, i - start));
      start = i + 1;
    }
  }
  parts.append(value.mid(start));
  return parts;
}

// Component INDEX, unescaped; empty when there is none.
QString component(const QVarLengthArray<QStringView, 8>& parts, qsizetype index) {
  return index < parts.size() ? unescaped(parts[index]) : QString();
}

// Quoted-printable (vCard 2.1) bytes back to text in the card's character set.
QString fromQuotedPrintable(QStringView value, QStringView charset) {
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
  return same(charset, "UTF-8") || charset.isEmpty() ? QString::fromUtf8(bytes)
                                                     : QString::fromLatin1(bytes);
}

// Parses the line TEXT into OUT, whose views point into TEXT (or into DECODED, for a
// quoted-printable value); false when it is not a content line.
bool parseLine(QStringView text, ContentLine& out, QString& decoded) {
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
  out = {};
  out.value = text.mid(colon + 1);
  const QStringView head = text.left(colon);
  const qsizetype semicolon = head.indexOf(u';');
  const QStringView name = semicolon < 0 ? head : head.left(semicolon);
  out.name = name.mid(name.lastIndexOf(u'.') + 1).trimmed();
  out.property = propertyOf(out.name);
  if (semicolon < 0) return !out.name.isEmpty();
  // Parameters: each value as written without its quotes, a list split at commas.
  QStringView encoding, charset;
  QString unquoted;
  for (const QStringView param : head.mid(semicolon + 1).tokenize(u';')) {
    const qsizetype equals = param.indexOf(u'=');
    if (equals < 0) {
      out.cell = out.cell || same(param.trimmed(), "CELL");
      out.fax = out.fax || same(param.trimmed(), "FAX");
      continue;
    }
    QStringView values = param.mid(equals + 1);
    if (values.contains(u'"')) values = unquoted = values.toString().remove(u'"');
    const QStringView paramName = param.left(equals).trimmed();
    const QStringView first = values.left(values.indexOf(u','));
    if (same(paramName, "TYPE")) {
      for (const QStringView type : values.tokenize(u',')) {
        out.cell = out.cell || same(type.trimmed(), "CELL");
        out.fax = out.fax || same(type.trimmed(), "FAX");
      }
    } else if (same(paramName, "ENCODING") && encoding.isNull()) {
      encoding = first.isNull() ? QStringView(u"") : first;
      if (same(encoding, "QUOTED-PRINTABLE")) encoding = u"QUOTED-PRINTABLE";
    } else if (same(paramName, "CHARSET") && charset.isNull()) {
      charset = first.isNull() ? QStringView(u"") : first;
      if (same(charset, "UTF-8")) charset = u"UTF-8";
    }
  }
  if (same(encoding, "QUOTED-PRINTABLE"))
    out.value = decoded = fromQuotedPrintable(out.value, charset);
  return !out.name.isEmpty();
}

// A card's entry, built line by line as the card is read.
class CardEntry {
 public:
  void begin(int line) {
    m_entry = {};
    m_entry.line = line;
    m_entry.companyFields.resize(companyFieldLabels().size());
    m_entry.contactFields.resize(contactFieldLabels().size());
    m_fullName.clear();
    m_structuredName.clear();
    m_organisation = false;
  }

  void take(const ContentLine& line) {
    QStringList& company = m_entry.companyFields;
    QStringList& contact = m_entry.contactFields;
    switch (line.property) {
      case Property::Fn:
        setOnce(m_fullName, line.value);
        break;
      case Property::N: {
        if (!m_structuredName.isEmpty()) break;
        const auto parts = components(line.value);
        // Prefix, given, additional, family, suffix: the order a name is said in.
        QStringList said;
        for (const int index : {3, 1, 2, 0, 4}) {
          const QString part = component(parts, index).trimmed();
          if (!part.isEmpty()) said << part;
        }
        m_structuredName = said.join(' ');
        break;
      }
      case Property::Org:
        if (m_entry.company.isEmpty())
          m_entry.company = repeated(components(line.value).value(0), m_previousCompany);
        break;
      case Property::Kind:
        m_organisation = m_organisation || same(line.value.trimmed(), "org");
        break;
      case Property::ShowAs:
        m_organisation = m_organisation || same(line.value.trimmed(), "COMPANY");
        break;
      case Property::Adr: {
        const auto parts = components(line.value);
        for (int i = 0; i < 7; ++i) {
          const int field = kAdrFields[i];
          if (field >= 0 && company[field].isEmpty())
            company[field] = repeated(parts.value(i), m_previousFields[field]);
        }
        break;
      }
      case Property::Url:
        setOnce(company[kWebsite], line.value, m_previousFields[kWebsite]);
        break;
      case Property::Tax:
        setOnce(company[kTaxNumber], line.value, m_previousFields[kTaxNumber]);
        break;
      case Property::Distance:
        setOnce(company[kDistance], line.value, m_previousFields[kDistance]);
        break;
      case Property::Tel: {
        QString& field = contact[line.cell ? kMobile : line.fax ? kFax : kPhone];
        if (!field.isEmpty()) break;
        field = unescaped(line.value);
        if (field.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) field.remove(0, 4);
        break;
      }
      case Property::Email:
        setOnce(contact[kEmail], line.value);
        break;
      case Property::Note:
        setOnce(contact[kNotes], line.value);
        break;
      default:
        break;
    }
  }

  // The card's entry; false when it has no name at all.
  bool end(ImportEntry& entry, ImportReport& report) {
    const QString& person = m_fullName.isEmpty() ? m_structuredName : m_fullName;
    if (m_organisation) {
      if (m_entry.company.isEmpty()) m_entry.company = person;
    } else {
      m_entry.contact = person;
    }
    // The next card of the same company shares these texts instead of copying them again.
    m_previousCompany = m_entry.company;
    m_previousFields = m_entry.companyFields;
    entry = std::move(m_entry);
    return completeEntry(entry, report);
  }

 private:
  static void setOnce(QString& field, QStringView value, const QString& previous = {}) {
    if (field.isEmpty()) field = repeated(value, previous);
  }

  // The escaped VALUE unescaped: PREVIOUS itself when it holds the same text.
  static QString repeated(QStringView value, const QString& previous) {
    return !previous.isEmpty() && readsAs(value, previous) ? previous : unescaped(value);
  }

  ImportEntry m_entry;
  QString m_previousCompany;
  QStringList m_previousFields = QStringList(companyFieldLabels().size());
  QString m_fullName, m_structuredName;
  bool m_organisation = false;
};

}  // namespace

void appendVCards(std::string& out, const CompanyTexts& company, bool version4) {
  if (company.contacts.empty()) writeCard(out, company, nullptr, version4);
  for (const ContactTexts& contact : company.contacts) writeCard(out, company, &contact, version4);
}

bool readVCards(QByteArrayView text, const EntrySink& add, ImportReport& report, QString& error) {
  CardEntry card;
  int begin = 0;
  TextDecoder decoder(report);
  QString decoded;
  ContentLine parsed;
  ImportEntry entry;
  // Handles one logical line; false, with ERROR, when the file is broken there.
  const auto handle = [&](int line, QByteArrayView bytes) {
    const QStringView content = decoder.decode(bytes, line);
    if (content.trimmed().isEmpty()) return true;
    if (!parseLine(content, parsed, decoded)) {
      error = QStringLiteral("line %1: this is not a vCard line").arg(line);
      return false;
    }
    const auto is = [&](Property property) {
      return parsed.property == property && same(parsed.value.trimmed(), "VCARD");
    };
    if (is(Property::Begin)) {
      if (begin != 0) {
        error = QStringLiteral("line %1: a card begins before the card of line %2 has ended")
                    .arg(line)
                    .arg(begin);
        return false;
      }
      begin = line;
      card.begin(line);
    } else if (begin == 0) {
      error = QStringLiteral("line %1: this line is outside any card").arg(line);
      return false;
    } else if (is(Property::End)) {
      if (card.end(entry, report)) add(entry);
      begin = 0;
    } else {
      card.take(parsed);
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
