#pragma once

#include <QString>

// Equality of reference and contact names: equal when their upper-case forms are equal, for
// every letter of Unicode (É equals é), not only ASCII.
namespace store {

QString upperKey(const QString& name);
bool namesEqual(const QString& a, const QString& b);

}  // namespace store
