#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "store/book_store.h"

class QIODevice;

// Address files in and out of a book: vCard 4.0 (RFC 6350) or 3.0, and CSV (RFC 4180, UTF-8,
// a header row). Export writes one card or row per contact and one per company without
// contacts; import reads what export writes and the files other address books write.
namespace maintenance {

enum class ExchangeFormat { VCard4, VCard3, Csv };

// The fields in words, in the book's column order: CSV headers and import reports.
const QStringList& companyFieldLabels();  // "Street", "Locality" ... "Distance"
const QStringList& contactFieldLabels();  // "Telephone" ... "Notes"

// One card or row read from a file. Empty fields were not given.
struct ImportEntry {
  int line = 0;  // where it begins in the file
  QString company;
  QStringList companyFields;  // nine
  QString companyNotes;       // the company's notes document
  QString contact;            // empty: the company alone
  QStringList contactFields;  // five
};

// The longest value a field keeps, and the longest notes document, in characters: far above
// any real address or note, so that only a broken or hostile file is ever cut.
inline constexpr int kFieldLimit = 10000;
inline constexpr int kNotesLimit = 1000000;

// What an import tells beyond its adds and changes: the entries left out, what was done to a
// value on the way in, and the values no field keeps. The person's only view of what happened
// to the file, so nothing is dropped without a line here.
class ImportReport {
 public:
  // An entry left out: "line N: skipped, WHY".
  void skip(int line, const QString& why);
  // Something done to a value: "line N: WHAT".
  void note(int line, const QString& what);
  // A line that is not UTF-8, read as Latin-1: told once, with the first few lines.
  void readAsLatin1(int line);
  // A value that no field keeps, by the name the file gives it (a property or a column): told
  // once per name, with how many and the first line.
  void notKept(QStringView name, int line);

  int skipped() const { return m_skipped; }
  // The report's lines: skips and notes in file order, then the summaries.
  QStringList lines() const;

 private:
  struct Dropped {
    QString name;
    int firstLine = 0;
    qsizetype count = 0;
  };
  QStringList m_lines;
  qsizetype m_linesNotTold = 0;
  int m_skipped = 0;
  QList<int> m_latin1Lines;
  qsizetype m_latin1Count = 0;
  QList<Dropped> m_dropped;
  QHash<QString, qsizetype> m_droppedAt;  // by the name in lower case
  qsizetype m_unnamedDropped = 0;         // values under names past the ones told
};

struct ExportCounts {
  qsizetype companies = 0;
  qsizetype contacts = 0;
};

// Writes the book's listed companies to OUT as they are read, in pieces: a book of any size
// is never held whole. Companies and contacts without a name cannot be written as cards or
// rows: WARNINGS names them. Returns the store's error; a refused write stops the export and
// is left on OUT (its error, or a QSaveFile that will not commit).
int exportBook(store::BookStore& books, const store::Book& book, ExchangeFormat format,
               QIODevice& out, QStringList& warnings, ExportCounts& counts);

// Called with each entry read, in file order; its texts may be taken.
using EntrySink = std::function<void(ImportEntry& entry)>;

// Reads a vCard or CSV file (UTF-8; a line that is not valid UTF-8 is read as Latin-1),
// handing each entry to ADD as it is read. False, with the line in ERROR, for a file that is
// neither or is broken (entries before the fault have been handed on); REPORT tells what was
// left out or changed on the way.
bool parseExchange(QByteArrayView file, const EntrySink& add, ImportReport& report, QString& error);

// The two formats, each for exchange.cpp: a company's cards or rows appended to OUT.
// Each card names the program that wrote it (PRODID) and has a UID made from the book and the
// keys of its names: the same company or contact has the same UID in every export, whatever
// the case of its names, so that other programs know a card they have seen before.
class VCardWriter {
 public:
  VCardWriter(const store::Book& book, bool version4);
  void append(std::string& out, const store::CompanyTexts& company);

 private:
  // The UUID of the names whose key m_key holds; valid until the next call.
  std::string_view uuid();

  bool m_version4;
  QByteArray m_key;  // the book, a company's name key, then a contact's
  qsizetype m_bookEnd = 0;
  QCryptographicHash m_hash{QCryptographicHash::Sha1};
  std::array<char, 36> m_uuid;
};

// A file's text a piece at a time, each piece decoded into one buffer reused piece after
// piece: as UTF-8 when it is valid UTF-8, or else as Latin-1, which takes any byte, and the
// report is told. A piece must hold whole characters: a line, or a logical line whose octets
// were joined first.
class TextDecoder {
 public:
  explicit TextDecoder(ImportReport& report);
  // The text of BYTES, which begin on LINE; valid until the next call.
  QStringView decode(QByteArrayView bytes, int line);
  // Whether BYTES, which begin on LINE, read as UTF-8; if not, the report is told. For a
  // reader that decodes only the parts of a line it keeps.
  bool readsAsUtf8(QByteArrayView bytes, int line);

 private:
  ImportReport& m_report;
  QStringDecoder m_utf8, m_latin1;
  QString m_buffer;
};

bool readVCards(QByteArrayView file, const EntrySink& add, ImportReport& report, QString& error);
std::string csvHeader();
void appendCsvRows(std::string& out, const store::CompanyTexts& company);
bool readCsv(QByteArrayView file, const EntrySink& add, ImportReport& report, QString& error);

// Where a region or state goes, as a person would look for it: after the post office, or
// in its place when there is none.
void placeRegion(ImportEntry& entry, QStringView region);

// Completes an entry read from a file: names of blanks are no names; a person without a
// company becomes a company of that name with one contact; no name at all is skipped and
// false. A company's notes line goes to its notes document; values beyond their limit are cut
// (each told), and the contact fields of an entry without a contact are told as not kept.
bool completeEntry(ImportEntry& entry, ImportReport& report);

}  // namespace maintenance
