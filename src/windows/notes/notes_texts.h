#pragma once

#include <QString>

// The message shown when the store refused to read the notes, in the active language.
QString notesUnreadableText();
