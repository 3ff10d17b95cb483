#include "maintenance/duplicates.h"

#include <QHash>

namespace maintenance {
namespace {

constexpr int kTaxNumber = 7;
constexpr int kEmail = 3;

struct Keyed {
  QString key;     // equal keys make a group; empty keys none
  QString member;  // how the member is named
  QString shown;   // the shared value as its first member holds it
};

// Groups of more than one member, in the order their first member came.
void collect(const QString& reason, const QList<Keyed>& keyed, QList<DuplicateGroup>& out) {
  QHash<QString, qsizetype> at;
  QList<DuplicateGroup> groups;
  for (const Keyed& item : keyed) {
    if (item.key.isEmpty()) continue;
    const auto it = at.constFind(item.key);
    if (it == at.cend()) {
      at.insert(item.key, groups.size());
      groups.append({(reason + ' ' + item.shown).trimmed(), {item.member}});
    } else {
      groups[*it].members << item.member;
    }
  }
  for (const DuplicateGroup& group : groups)
    if (group.members.size() > 1) out.append(group);
}

// Letters and digits only, case folded: tax numbers are written with and without blanks.
QString compact(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.isLetterOrNumber()) out += c;
  }
  return out.toCaseFolded();
}

}  // namespace

QString foldedName(const QString& name) {
  // Compatibility decomposition splits accents off as marks; only letters and digits stay.
  return compact(name.normalized(QString::NormalizationForm_KD));
}

QList<DuplicateGroup> findDuplicates(const QList<store::CompanyRecord>& companies) {
  QList<Keyed> byTax, byName, byEmail;
  for (const store::CompanyRecord& company : companies) {
    const QString tax = company.fields.value(kTaxNumber).trimmed();
    byTax.append({compact(tax), company.name, tax});
    byName.append({foldedName(company.name), company.name, {}});
    for (const store::ContactRecord& contact : company.contacts) {
      const QString email = contact.fields.value(kEmail).trimmed();
      byEmail.append({email.toCaseFolded(), company.name + " / " + contact.name, email});
    }
  }
  QList<DuplicateGroup> groups;
  collect("tax number", byTax, groups);
  collect("name", byName, groups);
  collect("e-mail address", byEmail, groups);
  return groups;
}

}  // namespace maintenance
