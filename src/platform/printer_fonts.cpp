#include "platform/printer_fonts.h"

#include <QStringList>

namespace platform {

QFont printerFont(const QString& name, double points, bool bold) {
  QFont font;
  if (name.compare(QLatin1String("impact"), Qt::CaseInsensitive) == 0) {
    // A heavy face by design: bold whatever the bold setting says.
    font.setFamilies(
        {QStringLiteral("Open Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    font.setWeight(QFont::Bold);
  } else {
    font.setFamilies({QStringLiteral("Liberation Sans")});
    font.setBold(bold);
  }
  font.setPixelSize(qMax(1, qRound(points * 20)));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

}  // namespace platform
