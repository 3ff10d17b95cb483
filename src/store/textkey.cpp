#include "store/textkey.h"

namespace store {

QString upperKey(const QString& name) {
  return name.toUpper();
}

bool namesEqual(const QString& a, const QString& b) {
  return upperKey(a) == upperKey(b);
}

}  // namespace store
