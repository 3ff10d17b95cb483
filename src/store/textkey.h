#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one rule for the equality of reference and contact names: equal when their upper-case
// forms are equal, for every letter of Unicode (É equals é), not only ASCII. The keys below
// are that upper-case form, made quickly for the ASCII names most books hold.
namespace store {

QString upperKey(const QString& name);
bool namesEqual(const QString& a, const QString& b);

// The same key as upperKey.
QString nameKey(const QString& name);
// The key written into KEY, whose room serves name after name.
void nameKeyInto(QString& key, const QString& name);
// The key of a contact: its reference's and its own, apart.
QString contactKey(const QString& ref, const QString& com);
// The key of a UTF-8 name, appended to KEY in UTF-8.
void appendNameKey(QByteArray& key, QByteArrayView name);

}  // namespace store
