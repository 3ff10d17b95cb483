/*
 * Makes a file's whole content available as one view, which points either into a mapping of m_file
 * or into the buffer m_read, so it can be used only while the InputFile that holds both exists.
 */
#include "input_file.h"

#include <QFileInfo>

namespace dbtool {

bool InputFile::open(const QString& path, QString& failure) {
  m_file.setFileName(path);
  if (!m_file.open(QIODevice::ReadOnly)) {
    failure = QStringLiteral("cannot read %1: %2").arg(path, m_file.errorString());
    return false;
  }
  if (QFileInfo(path).isFile() && m_file.size() > 0) {
    // A failed map is no error: control falls through to the reading loop, which then applies the
    // limit to a regular file too.
    if (const uchar* mapped = m_file.map(0, m_file.size())) {
      m_content = QByteArrayView(mapped, m_file.size());
      return true;
    }
  }
  constexpr qint64 kPiece = 1 << 20;
  while (true) {
    const qsizetype had = m_read.size();
    m_read.resize(had + kPiece);
    const qint64 got = m_file.read(m_read.data() + had, kPiece);
    // read gives -1 on failure, so max keeps the size at had; a short read trims the unused rest
    // of the piece.
    m_read.resize(had + std::max<qint64>(got, 0));
    if (got < 0) {
      failure = QStringLiteral("cannot read %1: %2").arg(path, m_file.errorString());
      return false;
    }
    if (got == 0) break;
    // Checked after each piece of 1 MiB: exactly 512 MiB still passes, and the buffer outgrows the
    // limit by one piece at most.
    if (m_read.size() > kPipedLimit) {
      failure = QStringLiteral(
                    "cannot read %1: it goes on past %2 MiB (an endless input?); give a larger "
                    "file by its path")
                    .arg(path)
                    .arg(kPipedLimit >> 20);
      m_read = {};
      return false;
    }
  }
  m_content = m_read;
  return true;
}

}  // namespace dbtool
