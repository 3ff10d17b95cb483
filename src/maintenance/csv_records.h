#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// CSV records (RFC 4180) read from the file's octets as they stand: delimiters, quotes and
// line ends are ASCII in UTF-8 and in Latin-1 alike, so a line is never decoded whole, and
// only the cells that are kept are decoded at all.
namespace maintenance::csv {

// A piece of one cell's text, as the file has it.
struct CellPiece {
  int line = 0;          // where the record begins
  qsizetype column = 0;  // the cell's place in its record, from 0
  QByteArrayView bytes;  // never empty, never inside a character
  bool utf8 = true;      // its line reads as UTF-8, or else as Latin-1
};

class RecordReader {
 public:
  class Handler {
   public:
    // Cell COLUMN of a record begins AT, in the file (its quote included); false stops the
    // reading.
    virtual bool cellBegins(qsizetype /*column*/, const char* /*at*/) { return true; }
    // A cell's text comes in one piece or more, in order (a doubled quote or a line break
    // ends a piece); an empty cell sends none.
    virtual void cellText(const CellPiece& piece) = 0;
    // The record that began on LINE has ended, with CELLS cells; false stops the reading.
    virtual bool endRecord(int line, qsizetype cells) = 0;

   protected:
    ~Handler() = default;
  };

  RecordReader(char delimiter, Handler& handler) : m_delimiter(delimiter), m_handler(handler) {}

  // Reads the next octets of the file, a whole line or the file's last line, whose text reads
  // as UTF-8 or else as Latin-1. False once the handler has stopped the reading.
  bool feed(QByteArrayView bytes, bool utf8);
  // The end of the file: false, with ERROR, for a quote left open.
  bool finish(QString& error);

 private:
  enum class State { CellStart, Unquoted, Quoted, QuoteInQuoted, AfterCarriageReturn };
  void send(const char* from, const char* to, bool utf8);
  // A line end outside quotes, which ends the record when it has begun.
  bool endLine(bool carriageReturn);

  char m_delimiter;
  Handler& m_handler;
  State m_state = State::CellStart;
  int m_line = 1;
  int m_recordLine = 1;
  qsizetype m_column = 0;
  bool m_inRecord = false;  // a record has begun: a blank line is none
};

// The delimiter of a header line: the most frequent of comma, semicolon and tab outside
// quotes.
char delimiterOf(QByteArrayView line);

// A cell's text as it is read, held only as far as a field keeps it.
struct CellText {
  explicit CellText(int limit) : limit(limit), lookAt(qsizetype(limit) + 1) {}
  QString text;
  int limit;         // the most characters a field keeps
  qsizetype lookAt;  // the length at which to count characters again; -1: no more is held
};

// Decodes pieces of cells into their texts.
class CellDecoder {
 public:
  // Appends the text of PIECE to CELL until CELL holds more characters than its limit: the
  // field is cut there anyway (and told so), so the rest of a long cell is never held.
  void append(CellText& cell, const CellPiece& piece);

 private:
  void decode(QString& text, QByteArrayView bytes, bool utf8);

  QStringDecoder m_utf8{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
};

// Whether BYTES hold only blanks: a cell of blanks gives no value.
bool isBlank(QByteArrayView bytes);

}  // namespace maintenance::csv
