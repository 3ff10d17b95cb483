#pragma once

#include <QString>
#include <QStringList>

#include "app/modMain.h"

// The active book's tables and the columns the fields show: ref1..ref9 of RefData for
// Text1..Text9, ref10..ref14 of RefComData for Text10..Text14.
namespace book {

inline QString table(const char* suffix)
{
  return modMain::strSource + QLatin1String(suffix);
}

inline QStringList columns(int first, int last)
{
  QStringList names;
  for (int i = first; i <= last; ++i) names << QStringLiteral("ref%1").arg(i);
  return names;
}

inline QStringList referenceColumns() { return columns(1, 9); }
inline QStringList contactColumns() { return columns(10, 14); }

}  // namespace book
