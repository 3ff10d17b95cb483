#include "output/text_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace output {

bool replaceTextFile(const QString& path, const QString& text) {
  // A rename would replace a file the user made read-only: keep it, as writing in place would.
  const QFileInfo existing(path);
  if (existing.exists() &&
      (existing.isDir() || !(existing.permissions() & QFileDevice::WriteOwner)))
    return false;

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  return file.commit();  // false, with the temporary file removed, when any write failed
}

}  // namespace output
