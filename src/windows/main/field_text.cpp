#include "windows/main/field_text.h"

#include <QLineEdit>

namespace fieldtext {
namespace {

// The toolkit's maximum length also cuts texts the program sets: it is raised to the length of
// a longer text, and lowered again as the user shortens it.
void fitLimit(QLineEdit* field, qsizetype length) {
  field->setMaxLength(int(qMax<qsizetype>(kMaxLength, length)));
}

}  // namespace

void limitTyping(QLineEdit* field) {
  fitLimit(field, field->text().size());
  QObject::connect(field, &QLineEdit::textEdited, field,
                   [field](const QString& text) { fitLimit(field, text.size()); });
}

void show(QLineEdit* field, const QString& text) {
  fitLimit(field, text.size());
  field->setText(text);
}

}  // namespace fieldtext
