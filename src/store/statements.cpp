#include "store/statements.h"

#include <QRegularExpression>

#include "store/connection.h"
#include "store/textkey.h"

// Statements on one table select the row id first and name the table, so that Edit, Update
// and Delete act on the current row by its row id. Rows come in insertion (row id) order.
namespace store {
namespace {

// Table and column names come from the program and from abcSystem; anything but a plain
// identifier gives an empty statement, which the engine refuses.
bool isIdentifier(const QString& name) {
  static const QRegularExpression pattern("^[A-Za-z_][A-Za-z0-9_]*$");
  return pattern.match(name).hasMatch();
}

Statement updatable(const QString& table, const QString& columns, const QString& where = {},
                    const QVariantList& params = {}) {
  if (!isIdentifier(table)) return {};
  QString text = QString("SELECT rowid, %1 FROM %2").arg(columns, table);
  if (!where.isEmpty()) text += " WHERE " + where;
  text += " ORDER BY rowid";
  return {text, params, table};
}

// Whether matching KEY needs the program's own comparison: it holds a character outside
// ASCII that is a letter or has another case (NOCASE folds ASCII letters only).
bool needsUnicodeMatch(const QString& key) {
  for (const char32_t c : key.toUcs4()) {
    if (c >= 0x80 && (QChar::isLetter(c) || QChar::toUpper(c) != c || QChar::toLower(c) != c))
      return true;
  }
  return false;
}

}  // namespace

// The condition that COLUMN equals KEY ignoring case, with its parameters appended to PARAMS.
// Keys of ASCII letters compare on the built-in NOCASE collation, which the indexes use.
// Other keys compare by the program's upper-case function; the key's leading ASCII part, when
// there is one, narrows them to a NOCASE range the index can still serve.
QString keyCondition(const QString& column, const QString& key, QVariantList& params) {
  if (!needsUnicodeMatch(key)) {
    params << key;
    return column + " = ? COLLATE NOCASE";
  }
  qsizetype asciiLength = 0;
  while (asciiLength < key.size() && key.at(asciiLength).unicode() < 0x80) ++asciiLength;
  QString condition;
  if (asciiLength > 0) {
    // 0xFF never occurs in UTF-8, so prefix + 0xFF sorts after every text with that prefix.
    const QString prefix = key.left(asciiLength);
    params << prefix << QByteArray(prefix.toUtf8() + '\xff');
    condition =
        QString("%1 >= ? COLLATE NOCASE AND %1 < CAST(? AS TEXT) COLLATE NOCASE AND ").arg(column);
  }
  params << upperKey(key);
  return condition + QString("%1(%2) = ?").arg(kUpperFunction, column);
}

Statement referenceList(const QString& prefix) {
  return updatable(prefix + kRef, "*", "ref IS NOT NULL");
}

Statement keyedSelect(const QString& table, const QString& ref) {
  QVariantList params;
  const QString where = keyCondition("ref", ref, params);
  return updatable(table, "*", where, params);
}

Statement keyedSelect(const QString& table, const QString& ref, const QString& com) {
  QVariantList params;
  // Two statements, so the parameters are appended in the order of their conditions (the
  // operands of one + may be evaluated in either order).
  const QString refCondition = keyCondition("ref", ref, params);
  const QString where = refCondition + " AND " + keyCondition("com", com, params);
  return updatable(table, "*", where, params);
}

Statement wholeTable(const QString& table) {
  return updatable(table, "*");
}

Statement settings(const QString& columns) {
  QStringList names = columns.split(',');
  for (QString& name : names) {
    name = name.trimmed();
    if (!isIdentifier(name)) return {};
  }
  return updatable("abcSystem", names.join(", "));
}

Statement memoProbe() {
  return updatable(QString("clientes") + kRefMemo, "*");
}

QStringList memoTableCreation() {
  return QStringList{
             "CREATE TABLE clientesRefMemo (ref TEXT (100), ref15 TEXT);",
             "CREATE TABLE fornecedoresRefMemo (ref TEXT (100), ref15 TEXT);",
         } +
         memoIndexCreation();
}

QStringList memoIndexCreation() {
  return {
      "CREATE INDEX IF NOT EXISTS clientesRefMemo_ref ON clientesRefMemo (ref COLLATE NOCASE);",
      "CREATE INDEX IF NOT EXISTS fornecedoresRefMemo_ref "
      "ON fornecedoresRefMemo (ref COLLATE NOCASE);",
  };
}

// The joins match names as the keyed selects do for ASCII (NOCASE, served by the indexes) and
// sort in the locale's text order.
Statement mailingJoin(const QString& prefix) {
  if (!isIdentifier(prefix)) return {};
  const QString text =
      "SELECT %1Ref.ref, %1RefCom.ref, %1RefComData.ref, %1RefCom.com, %1RefComData.com, "
      "%1RefComData.ref13 "
      "FROM %1Ref INNER JOIN %1RefCom ON %1RefCom.ref = %1Ref.ref COLLATE NOCASE "
      "INNER JOIN %1RefComData ON %1RefComData.ref = %1RefCom.ref COLLATE NOCASE "
      "AND %1RefComData.com = %1RefCom.com COLLATE NOCASE "
      "ORDER BY %1RefComData.ref13 COLLATE %2";
  return {text.arg(prefix, kLocaleCollation), {}, {}};
}

Statement postalJoin() {
  const QString text =
      "SELECT clientesRefData.ref, clientesRefData.ref1, clientesRefData.ref2, "
      "clientesRefData.ref3, clientesRefData.ref4, clientesRefData.ref5, clientesRefData.ref6 "
      "FROM clientesRef INNER JOIN clientesRefData "
      "ON clientesRefData.ref = clientesRef.ref COLLATE NOCASE "
      "ORDER BY clientesRefData.ref COLLATE %1";
  return {text.arg(kLocaleCollation), {}, {}};
}

}  // namespace store
