/*
 * Takes one whole vCard content line apart and offers the helpers that split and unescape its
 * value. The parser finds the colon, looks the name up as a known property, gathers the telephone
 * flags and character set from the parameters, and decodes the value only when the caller says it
 * is quoted-printable. Values leave it still escaped: split them into components first and
 * unescape each part after, or an escaped semicolon would divide a field. Decoded values live in
 * buffers the parser reuses, so a line must be used up before the next is parsed.
 */
#include "maintenance/vcard_content.h"

#include <QByteArray>
#include <QHash>

namespace maintenance {
namespace {

// The property a name stands for, its case set aside. Every line asks: the name is put in
// upper case once and looked up, not compared with each name in turn.
Property propertyOf(QStringView name) {
  // Keys must be in capitals, since the name looked up has been put in capitals.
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
                                                    {"NOTE", Property::Note},
                                                    {"VERSION", Property::Ignored},
                                                    {"PROFILE", Property::Ignored},
                                                    {"PRODID", Property::Ignored},
                                                    {"UID", Property::Ignored},
                                                    {"X-ABUID", Property::Ignored},
                                                    {"REV", Property::Ignored},
                                                    {"CLIENTPIDMAP", Property::Ignored}};
  char upper[32];
  // The longest key, X-ADDRESSBOOKSERVER-KIND, has 24 characters, so a name over 32 matches none;
  // a longer key would need a larger buffer.
  if (name.size() > qsizetype(sizeof upper)) return Property::Other;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    // Without this the cast below would cut U+0146 down to 0x46, an F, and a foreign name could
    // pass for FN.
    if (c >= 0x80) return Property::Other;
    upper[i] = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  // The key borrows the local buffer without copying it, so it must not outlive this call.
  const QByteArray key = QByteArray::fromRawData(upper, name.size());
  const Property property = names.value(key, Property::Other);
  // Properties of ours that this version does not know came from a later one.
  return property == Property::Other && key.startsWith("X-WIKU-") ? Property::Ignored : property;
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

}  // namespace

bool same(QStringView text, const char* word) {
  return text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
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
    // A backslash that ends the value escapes nothing; it is left for the final append, which
    // keeps it.
    if (backslash + 1 == value.size()) {
      from = backslash;
      break;
    }
    const QChar next = value[backslash + 1];
    out += (next == 'n' || next == 'N') ? QChar('\n') : next;
    // Steps over both characters, so an escaped backslash followed by n gives a backslash and an
    // n, not a line break.
    from = backslash + 2;
  }
  out += value.mid(from);
  return out;
}

// Compares without building a string. It must follow the same escape rules as unescaped(), or a
// text could be judged equal to one it does not unescape to.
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

Components components(QStringView value) {
  Components parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      // Skips the escaped character: a\;b;c splits into a\;b and c.
      ++i;
    } else if (value[i] == ';') {
      parts.append(value.mid(start, i - start));
      start = i + 1;
    }
  }
  // The rest is a part even when empty, so an empty value gives one empty component.
  parts.append(value.mid(start));
  return parts;
}

QStringView ContentLineParser::fromQuotedPrintable(QStringView value, QStringView charset,
                                                   int line) {
  m_octets.clear();
  m_octets.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    // An equals sign without two hex digits after it is kept as it stands.
    if (value[i] == '=' && i + 2 < value.size()) {
      const int high = hexValue(value[i + 1]), low = hexValue(value[i + 2]);
      if (high >= 0 && low >= 0) {
        // =C3 gives 12 * 16 + 3 = 195, the first of the two octets of é in UTF-8.
        m_octets += char(high * 16 + low);
        i += 2;
        continue;
      }
    }
    m_octets += value[i].toLatin1();
  }
  // Without a character set the octets are taken as any other line's are.
  if (charset.isEmpty() || same(charset, "UTF-8")) return m_values.decode(m_octets, line);
  // Any other character set is read as Latin-1. The member keeps the text alive for the view
  // returned.
  m_latin1 = QString::fromLatin1(m_octets);
  return m_latin1;
}

bool ContentLineParser::parse(QStringView text, int line, bool quotedPrintable, ContentLine& out) {
  // The name and parameters end at the first colon outside double quotes.
  qsizetype colon = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A colon inside quotes belongs to a parameter; a quote left open hides every later colon, and
    // the line is refused.
    if (text[i] == '"')
      quoted = !quoted;
    else if (text[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon <= 0) return false;
  // Clears what the previous line left, as the flags below are only ever added to.
  out = {};
  out.value = text.mid(colon + 1);
  const QStringView head = text.left(colon);
  const qsizetype semicolon = head.indexOf(u';');
  const QStringView name = semicolon < 0 ? head : head.left(semicolon);
  // item1.TEL becomes TEL; without a dot lastIndexOf gives -1 and the name is taken from 0, whole.
  out.name = name.mid(name.lastIndexOf(u'.') + 1).trimmed();
  out.property = propertyOf(out.name);
  // A line such as "item1.:x" passes the colon test yet has no name.
  if (out.name.isEmpty()) return false;
  if (semicolon < 0) return true;
  // Parameters: each value as written without its quotes, a list split at commas.
  QStringView charset;
  for (const QStringView param : head.mid(semicolon + 1).tokenize(u';')) {
    const qsizetype equals = param.indexOf(u'=');
    if (equals < 0) {
      out.cell = out.cell || same(param.trimmed(), "CELL");
      out.fax = out.fax || same(param.trimmed(), "FAX");
      continue;
    }
    const QStringView paramName = param.left(equals).trimmed();
    if (same(paramName, "TYPE")) {
      for (QStringView type : param.mid(equals + 1).tokenize(u',')) {
        type = type.trimmed();
        // A quoted list "work,cell" is split inside its quotes, so its first type carries only the
        // opening quote and its last only the closing one.
        if (type.startsWith(u'"')) type = type.mid(1);
        if (type.endsWith(u'"')) type.chop(1);
        out.cell = out.cell || same(type, "CELL");
        out.fax = out.fax || same(type, "FAX");
      }
    } else if (same(paramName, "CHARSET") && charset.isNull()) {
      charset = param.mid(equals + 1).trimmed();
      // A lone quote both starts and ends the text; the size test keeps it from being cut twice.
      if (charset.size() >= 2 && charset.startsWith(u'"') && charset.endsWith(u'"'))
        charset = charset.sliced(1).chopped(1);
    }
  }
  // Decoding waits until all parameters are read, because CHARSET may be the last of them.
  if (quotedPrintable) out.value = fromQuotedPrintable(out.value, charset, line);
  return true;
}

}  // namespace maintenance
