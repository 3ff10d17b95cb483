#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include "maintenance/exchange.h"

// One vCard content line ("group.NAME;PARAM=VALUE:value") taken apart, and the escaped texts
// of its value.
namespace maintenance {

// Where the book's fields go in a card. Indexes of the company's fields in ADR's seven
// components (-1: none of ours; the region has no field).
inline constexpr int kAdrFields[7] = {4, 1, 0, 3, -1, 2, 5};
inline constexpr int kAdrRegion = 4;
inline constexpr int kWebsite = 6, kTaxNumber = 7, kDistance = 8;
inline constexpr int kPhone = 0, kFax = 1, kMobile = 2, kEmail = 3, kNotes = 4;
// Company fields that no vCard property holds travel as properties of our own.
inline constexpr const char* kTaxProperty = "X-WIKU-TAX-NUMBER";
inline constexpr const char* kDistanceProperty = "X-WIKU-DISTANCE";

// The properties read, each by the names it goes by; Ignored ones carry nothing of a person
// (the format's and the writing program's own); any other is Other.
enum class Property {
  Other,
  Ignored,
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

// Takes content lines apart, one at a time.
class ContentLineParser {
 public:
  explicit ContentLineParser(ImportReport& report) : m_values(report) {}

  // Parses the line TEXT, which begins on LINE, into OUT; OUT's views point into TEXT, or
  // into the parser for a QUOTED_PRINTABLE value, until the next line. False when TEXT is not
  // a content line.
  bool parse(QStringView text, int line, bool quotedPrintable, ContentLine& out);

 private:
  // A quoted-printable value's octets, in the CHARSET the line names.
  QStringView fromQuotedPrintable(QStringView value, QStringView charset, int line);

  TextDecoder m_values;
  QByteArray m_octets;
  QString m_latin1;
};

// Whether TEXT is WORD, case aside.
bool same(QStringView text, const char* word);

// The escaped VALUE as text.
QString unescaped(QStringView value);

// Whether the escaped VALUE reads as TEXT once unescaped.
bool readsAs(QStringView value, QStringView text);

using Components = QVarLengthArray<QStringView, 8>;
// Components of a structured value, split at the semicolons no backslash escapes; still
// escaped.
Components components(QStringView value);

}  // namespace maintenance
