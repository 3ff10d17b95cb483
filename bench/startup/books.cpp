/*
 * Generates one book in a plain program folder and derives the encrypted one from it, stopping at
 * the first step that fails and returning its message.
 */
#include "books.h"

#include <QDir>
#include <QFile>

#include "generate.h"

namespace bench {
namespace {

bool makeProgramFolder(const QString& path) {
  // Naming the file does not open it, so the folder may still be missing here; mkpath runs before
  // open.
  QFile output(path + "/output.txt");
  return QDir().mkpath(path) && output.open(QIODevice::WriteOnly);
}

}  // namespace

QString makeBooks(const QString& folder, int count) {
  const QString plain = folder + "/plain";
  const QString encrypted = folder + "/encrypted";
  if (!makeProgramFolder(plain) || !makeProgramFolder(encrypted))
    return "cannot make the program folders in " + folder;
  if (QString failure = generateBook(plain + "/wiKu.mdb", count); !failure.isEmpty())
    return failure;
  return encryptedCopy(plain + "/wiKu.mdb", encrypted + "/wiKu.mdb", kBookPassword);
}

}  // namespace bench
