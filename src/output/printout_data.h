#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <array>

#include "store/book_store.h"

// Plain snapshots of what the printouts print, taken before printing begins.
namespace output {

struct ContactValues {
  QString name;                   // the contact list's entry; an empty one prints nothing
  std::array<QString, 5> values;  // ref10 .. ref14: phone, telefax, mobile, e-mail, notes
};

struct FullRecord {
  QString source;  // the book's table prefix: picks the title
  QString credit;  // the maker's credit line
  QPixmap emblem;
  QString dateCaption;
  QString name;                   // the reference
  std::array<QString, 9> fields;  // ref1 .. ref9
  QList<ContactValues> contacts;  // in list order
};

using store::PostalAddress;

}  // namespace output
