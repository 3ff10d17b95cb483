#pragma once

#include <QString>

// Large customer books for measuring: a fresh database (the store's own creation) filled
// with references, their data and their contacts in one transaction.
namespace bench {

// Creates the plain (unencrypted) database PATH with COUNT customer references, each with its
// RefData row and three contacts (RefCom and RefComData rows), the notes tables, and the
// language "uk". With NOTES_EVERY > 0, every NOTES_EVERY-th reference (the first included) also
// has a notes document of a few lines. Returns an empty text, or what failed.
QString generateBook(const QString& path, int count, int notesEvery = 0);

// The password of the encrypted books measured.
inline constexpr const char* kBookPassword = "Bench-Pw-1";

// Writes the whole of the plain database PLAIN into the new file ENCRYPTED, keyed with PASSWORD.
// Returns an empty text, or what failed.
QString encryptedCopy(const QString& plain, const QString& encrypted, const char* password);

// The name of reference INDEX (0-based) as generated: unique, ASCII, sorted as numbered.
QString referenceName(int index);
// The name of contact NUMBER (0..2) of a reference, as generated.
QString contactName(int reference, int number);

}  // namespace bench
