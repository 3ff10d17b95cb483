#include "windows/main/int16_text.h"

#include <cfenv>
#include <cmath>

bool toInt16(const QString& text, qint16& out) {
  bool ok = false;
  const double number = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(number)) return false;
  // nearbyint rounds in the default mode: to nearest, a half to the even neighbour.
  const double rounded = std::nearbyint(number);
  if (rounded < -32768.0 || rounded > 32767.0) return false;
  out = static_cast<qint16>(rounded);
  return true;
}
