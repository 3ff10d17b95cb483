/*
 * Builds each address block from an ordered list of source and text pairs; the order of the pairs
 * is the order of the lines.
 */
#include "output/address_blocks.h"

#include <initializer_list>

namespace output {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

struct Line {
  QString source;  // the line is left out when this is empty
  QString text;
};

QString block(std::initializer_list<Line> lines) {
  QString text;
  for (const Line& line : lines)
    if (!line.source.isEmpty()) text += line.text + kLineEnd;
  return text;
}

Line plain(const QString& value) {
  return {value, value};
}
// The source is the contact alone, so an empty contact leaves no line with a bare "Att.".
Line attention(const QString& contact) {
  return {contact, QStringLiteral("Att.") + contact};
}

}  // namespace

QString streetBlock(const ShownAddress& a) {
  return block({plain(a.reference), attention(a.contact), plain(a.street), plain(a.locality),
                plain(a.postCode), plain(a.country)});
}

QString postalBlock(const ShownAddress& a, const QString& poBoxCaption) {
  // One without the other is not shown: box "12" with no post office gives the street block,
  // without the box.
  if (a.postOffice.isEmpty() || a.poBox.isEmpty()) return streetBlock(a);
  return block({plain(a.reference),
                attention(a.contact),
                {a.poBox, poBoxCaption + QLatin1Char(' ') + a.poBox},
                plain(a.postOffice),
                plain(a.country)});
}

}  // namespace output
