#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "store/book_store.h"

// Entries of a book that are likely the same: companies that share a tax number or whose
// names are equal once case, accents, punctuation and spaces are set aside, and contacts that
// share an e-mail address. Only found, never changed.
namespace maintenance {

struct DuplicateGroup {
  QString reason;       // "tax number PT 500", "name", "e-mail address a@b.pt"
  QStringList members;  // company names, or "company / contact"
};

// The name with case, accents, punctuation and spaces set aside: "São-Filhos, Lda" and
// "sao filhos lda" fold alike.
QString foldedName(const QString& name);

QList<DuplicateGroup> findDuplicates(const QList<store::CompanyRecord>& companies);

}  // namespace maintenance
