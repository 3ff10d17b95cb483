/*
 * Picks the message by the language code at each call; codes other than pt and es get English.
 */
#include "windows/main/save_refused_text.h"

#include "app/modMain.h"

QString saveRefusedText() {
  if (modMain::strLanguage == "pt") return QStringLiteral("As alterações não foram guardadas.");
  if (modMain::strLanguage == "es") return QStringLiteral("Los cambios no se han guardado.");
  return QStringLiteral("The changes could not be saved.");
}
