#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// A file to be read whole: mapped when it is a regular file, so that a large one is never
// copied; read in pieces otherwise (a pipe, a FIFO, a device), up to kPipedLimit, so that an
// endless input ends with a clear message instead of exhausting memory.
namespace dbtool {

inline constexpr qint64 kPipedLimit = qint64(512) << 20;

class InputFile {
 public:
  // False, with why in FAILURE, when PATH cannot be read or has no end within the limit.
  bool open(const QString& path, QString& failure);
  QByteArrayView content() const { return m_content; }

 private:
  QFile m_file;
  QByteArray m_read;
  QByteArrayView m_content;
};

}  // namespace dbtool
