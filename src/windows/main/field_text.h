#pragma once

#include <QString>

class QLineEdit;

// A field's maximum length limits what the user types, never what the program shows: a stored
// text longer than the limit is shown whole, so writing the record back leaves it unchanged.
namespace fieldtext {

inline constexpr int kMaxLength = 50;

// Sets FIELD's limit and keeps it there while the user edits (a long stored text may be
// shortened, never lengthened).
void limitTyping(QLineEdit* field);

// Shows TEXT whole in FIELD, whatever its length.
void show(QLineEdit* field, const QString& text);

}  // namespace fieldtext
