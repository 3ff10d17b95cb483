/*
 * Supplies the wording for conflicts, deletions and refused writes on a shared book. Each text is
 * built when asked for: inLanguage picks one of three literals by the current language code, so a
 * changed language shows in the next text. For refusals the error number is looked at first, and
 * the general case borrows saveRefusedText.
 */
#include "windows/main/shared_book_texts.h"

#include "app/modMain.h"
#include "store/errors.h"
#include "windows/main/save_refused_text.h"

namespace {

// The arguments run Portuguese, English, Spanish and must be UTF-8; English also serves any other
// language code.
QString inLanguage(const char* pt, const char* uk, const char* es) {
  if (modMain::strLanguage == QLatin1String("pt")) return QString::fromUtf8(pt);
  if (modMain::strLanguage == QLatin1String("es")) return QString::fromUtf8(es);
  return QString::fromUtf8(uk);
}

}  // namespace

QString fieldConflictText(const QString& caption, const QString& theirs, const QString& mine) {
  // One arg call fills all three places in a single pass, so a %2 inside a typed text stays as
  // typed; chained calls would replace it.
  return inLanguage(
             "Outra pessoa alterou o campo %1 enquanto o editava.\r\n"
             "O texto da outra pessoa: %2\r\nO seu texto: %3",
             "Another person changed the field %1 while you were editing it.\r\n"
             "Their text: %2\r\nYour text: %3",
             "Otra persona ha cambiado el campo %1 mientras lo editaba.\r\n"
             "El texto de la otra persona: %2\r\nSu texto: %3")
      .arg(caption.trimmed(), theirs, mine);
}

QString keepMineText() {
  return inLanguage("Manter o meu", "Keep mine", "Mantener el mío");
}

QString takeTheirsText() {
  return inLanguage("Aceitar o outro", "Take theirs", "Aceptar el otro");
}

QString recordGoneText() {
  return inLanguage(
      "Outra pessoa apagou este registo.\r\nO seu texto ficou nos campos.",
      "Another person deleted this record.\r\nYour text stays in the fields.",
      "Otra persona ha borrado este registro.\r\nSu texto se ha quedado en los campos.");
}

QString notesConflictText() {
  return inLanguage(
      "Outra pessoa alterou estas notas.\r\nO texto dela está agora por cima do seu.",
      "Another person changed these notes.\r\nTheir text is now above yours.",
      "Otra persona ha cambiado estas notas.\r\nSu texto está ahora encima del suyo.");
}

QString notPermittedText() {
  return inLanguage("Pode consultar estes dados mas não alterá-los.",
                    "You may read these books but not change them.",
                    "Puede consultar estos datos pero no cambiarlos.");
}

QString refusalText(int error) {
  // Errors other than errNotPermitted, such as errStatement, get the general message.
  return error == store::errNotPermitted ? notPermittedText() : saveRefusedText();
}
