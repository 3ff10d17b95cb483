/*
 * Builds a new font per call, so callers may alter theirs.
 */
#include "platform/fonts.h"

namespace platform {

QFont arial8(bool bold) {
  QFont font(QStringLiteral("Arial"), 8);
  font.setBold(bold);
  return font;
}

}  // namespace platform
