#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The logical lines of a vCard file, as octets: what is read before any text is decoded, so
// that a line folded inside a character of several octets is whole again before decoding.
namespace maintenance {

struct LogicalLine {
  int number = 0;                // its first physical line
  QByteArrayView octets;         // valid until the next line is read
  bool quotedPrintable = false;  // its parameters say its value is quoted-printable
  bool cut = false;              // longer than any field keeps: only its beginning is here
};

// A physical line that begins with a blank or a tab continues the one before; a
// quoted-printable line ending in '=' continues on the next. A line that is not continued
// stays a view into the file; only a continued one is joined, up to a bound above what any
// field keeps, so that a value of any size costs no more than that.
class LogicalLines {
 public:
  explicit LogicalLines(QByteArrayView file) : m_file(file) {}

  // The next logical line into LINE; false at the end of the file.
  bool next(LogicalLine& line);

 private:
  // The next physical line into m_physical, without its line end; false past the file's end.
  bool readPhysical();
  // Adds MORE to LINE's joined octets, up to BOUND; LINE is cut when they would go past it.
  void join(LogicalLine& line, QByteArrayView more, qsizetype bound);

  QByteArrayView m_file;
  qsizetype m_at = 0;
  // The physical line read last and its number; read ahead when it begins the next line.
  QByteArrayView m_physical;
  int m_number = 0;
  bool m_readAhead = false;
  QByteArray m_joined;
};

}  // namespace maintenance
