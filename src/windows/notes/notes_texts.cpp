/*
 * Picks the message by the active language code: "pt" and "es" have their own, any other gets
 * English.
 */
#include "windows/notes/notes_texts.h"

#include "app/modMain.h"

QString notesUnreadableText() {
  if (modMain::strLanguage == "pt") return QStringLiteral("Não foi possível ler as notas.");
  if (modMain::strLanguage == "es") return QStringLiteral("No se han podido leer las notas.");
  return QStringLiteral("The notes could not be read.");
}
