#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include "support/stand_ins.h"

// A temporary program folder for tests: a fresh wiKu.mdb (made by the store's own creation),
// an empty output.txt, and direct SQL on the file for fixtures and for checking what the
// program wrote. Places the program in it, and points the data folder and the store
// password at it, while it lives.
namespace testsupport {

class ProgramFolder {
 public:
  // LANGUAGE "" leaves the language unset; PASSWORD "" makes a plain file.
  explicit ProgramFolder(const QString& language = "uk", const QString& password = {});
  ~ProgramFolder();

  QString path() const;
  QString database() const;

  // Runs a statement on the file directly (its own connection, closed again at once).
  void exec(const QString& sql, const QVariantList& params = {}) const;
  QList<QVariantList> rows(const QString& sql, const QVariantList& params = {}) const;
  QVariant value(const QString& sql, const QVariantList& params = {}) const;

  // BOOK is the table prefix ("clientes" or "fornecedores"). FIELDS fill ref1.. / ref10..
  // in order; missing ones stay Null.
  void addReference(const QString& book, const QString& name, const QStringList& fields = {}) const;
  void addContact(const QString& book, const QString& ref, const QString& com,
                  const QStringList& fields = {}) const;
  void setSettings(int left, int top, const QString& source) const;

 private:
  // One row of the book table of SUFFIX: KEYS in its key columns, FIELDS in its fields.
  void addRow(const QString& book, const char* suffix, const QStringList& keys,
              const QStringList& fields = {}) const;

  QTemporaryDir m_dir;
  QString m_password;
  ProgramFolderAt m_location{m_dir.path()};
};

}  // namespace testsupport
