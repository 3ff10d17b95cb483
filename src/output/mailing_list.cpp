/*
 * Builds the mailing list as one text in a single pass over the addresses.
 */
#include "output/mailing_list.h"

namespace output {

QString mailingList(const std::optional<QString>& title, const QVariantList& addresses) {
  const QString lineEnd = QStringLiteral("\r\n");
  QString text;
  if (title) text = *title + lineEnd + QString(40, QLatin1Char('-')) + lineEnd;
  for (const QVariant& address : addresses) {
    if (address.isNull()) continue;
    const QString value = address.toString();
    if (!value.isEmpty()) text += value + lineEnd;
  }
  // Added even when nothing precedes it: no title and no addresses give a lone CR LF.
  return text + lineEnd;
}

}  // namespace output
