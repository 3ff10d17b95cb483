#pragma once

#include <QString>
#include <QStringList>

// Whether a file is a sound wiKu database: it opens, passes the engine's integrity check and
// holds the tables and columns a fresh database has.
namespace maintenance {

struct DatabaseCheck {
  int openError = 0;      // a store error number when the file cannot be opened
  QStringList integrity;  // what the integrity check reports when it is not "ok"
  QStringList schema;     // missing tables and columns
  QStringList notes;      // worth saying, not faults (the notes tables wiKu makes itself)

  bool sound() const { return openError == 0 && integrity.isEmpty() && schema.isEmpty(); }
  // The first fault in words, for a one-line refusal; empty when sound.
  QString firstFault() const;
};

DatabaseCheck checkDatabase(const QString& path, const QString& password);

}  // namespace maintenance
