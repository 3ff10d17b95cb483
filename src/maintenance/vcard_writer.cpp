#include <algorithm>
#include <array>
#include <string_view>

#include "maintenance/exchange.h"
#include "maintenance/vcard_content.h"
#include "store/octets.h"
#include "store/textkey.h"

// vCard: one card per contact (its company in ORG, the company's address, website and other
// data on each of its cards) and one per company without contacts (KIND:org). Company fields
// without a vCard property travel as X-WIKU- properties.
namespace maintenance {
namespace {

// The program that writes the cards, as other programs show it.
constexpr std::string_view kProductLine = "PRODID:-//wiKu//wiKu " WIKU_VERSION "//EN\r\n";

// The name space of the cards' UIDs, ee5c223a-a741-4797-b210-c053d880c588: a UUID of wiKu's
// own, so that no other program's name-based UUIDs can equal them.
constexpr char kUidNameSpace[16] = {'\xEE', '\x5C', '\x22', '\x3A', '\xA7', '\x41', '\x47', '\x97',
                                    '\xB2', '\x10', '\xC0', '\x53', '\xD8', '\x80', '\xC5', '\x88'};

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
      while (limit - end >= 8 && plainWord(store::octets::load(end), escape)) end += 8;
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
    if (word & store::octets::kHighs) return false;
    return !escape || !(store::octets::has(word, '\\') || store::octets::has(word, ',') ||
                        store::octets::has(word, ';') || store::octets::has(word, '\n'));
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

void writeCard(std::string& out, const store::CompanyTexts& company,
               const store::ContactTexts* contact, bool version4, std::string_view uuid) {
  CardWriter card(out);
  out += version4 ? "BEGIN:VCARD\r\nVERSION:4.0\r\n" : "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  out += kProductLine;
  out += version4 ? "UID:urn:uuid:" : "UID:";
  out += uuid;
  out += "\r\n";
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

}  // namespace

VCardWriter::VCardWriter(const store::Book& book, bool version4)
    : m_version4(version4), m_key(book.prefix().toUtf8()) {
  m_key += '\0';
  m_bookEnd = m_key.size();
}

std::string_view VCardWriter::uuid() {
  // A name-based UUID (version 5): SHA-1 of the name space and the name.
  m_hash.reset();
  m_hash.addData(QByteArrayView(kUidNameSpace, sizeof kUidNameSpace));
  m_hash.addData(m_key);
  const QByteArrayView digest = m_hash.resultView();
  static constexpr char kHex[] = "0123456789abcdef";
  char* at = m_uuid.data();
  for (int i = 0; i < 16; ++i) {
    quint8 octet = quint8(digest[i]);
    if (i == 6) octet = (octet & 0x0F) | 0x50;  // the version
    if (i == 8) octet = (octet & 0x3F) | 0x80;  // the variant of RFC 4122
    if (i == 4 || i == 6 || i == 8 || i == 10) *at++ = '-';
    *at++ = kHex[octet >> 4];
    *at++ = kHex[octet & 0x0F];
  }
  return {m_uuid.data(), m_uuid.size()};
}

void VCardWriter::append(std::string& out, const store::CompanyTexts& company) {
  m_key.truncate(m_bookEnd);
  store::appendNameKey(m_key, company.name);
  if (company.contacts.empty()) writeCard(out, company, nullptr, m_version4, uuid());
  const qsizetype companyEnd = m_key.size();
  for (const store::ContactTexts& contact : company.contacts) {
    m_key.truncate(companyEnd);
    m_key += '\0';
    store::appendNameKey(m_key, contact.name);
    writeCard(out, company, &contact, m_version4, uuid());
  }
}

}  // namespace maintenance
