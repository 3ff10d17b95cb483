#pragma once

#include <QString>

// What the windows tell the person about the work of others on a shared book, in the active
// language.

// Another person changed the field CAPTION since it was shown: their text and the person's.
QString fieldConflictText(const QString& caption, const QString& theirs, const QString& mine);
// The two answers to it: keep the person's own text, or take the other's.
QString keepMineText();
QString takeTheirsText();
// Another person deleted the record being edited; the typed text stays in the fields.
QString recordGoneText();
// Another person changed the notes since they were shown; both texts are now in the box.
QString notesConflictText();
// The login may read the books but not change them.
QString notPermittedText();
// What a refused write tells: the store's error number ERROR decides.
QString refusalText(int error);
