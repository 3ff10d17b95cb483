#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <functional>
#include <string>

#include "maintenance/listed_book.h"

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
  QString contact;            // empty: the company alone
  QStringList contactFields;  // five
};

struct ExportCounts {
  qsizetype companies = 0;
  qsizetype contacts = 0;
};

// Writes the book's listed companies to OUT as they are read, in pieces: a book of any size
// is never held whole. Companies and contacts without a name cannot be written as cards or
// rows: WARNINGS names them. Returns the store's error; a refused write stops the export and
// is left on OUT (its error, or a QSaveFile that will not commit).
int exportBook(store::Database& database, const store::Book& book, ExchangeFormat format,
               QIODevice& out, QStringList& warnings, ExportCounts& counts);

// Called with each entry read, in file order; its texts may be taken.
using EntrySink = std::function<void(ImportEntry& entry)>;

// Reads a vCard or CSV file (UTF-8, or Latin-1 when it is not valid UTF-8), handing each
// entry to ADD as it is read. False, with the line in ERROR, for a file that is neither or is
// broken (entries before the fault have been handed on); WARNINGS names the cards and rows
// left out (those without any name).
bool parseExchange(QByteArrayView file, const EntrySink& add, QStringList& warnings,
                   QString& error);

// The two formats, each for exchange.cpp: a company's cards or rows appended to OUT.
void appendVCards(std::string& out, const CompanyTexts& company, bool version4);
// A file's text a piece at a time, each piece decoded into one buffer reused piece after
// piece: as UTF-8, or else as Latin-1, which takes any byte.
class TextDecoder {
 public:
  explicit TextDecoder(bool utf8);
  // The text of BYTES, valid until the next call.
  QStringView decode(QByteArrayView bytes);

 private:
  QStringDecoder m_decoder;
  QString m_buffer;
};

// Both read the file's bytes: as UTF-8 when UTF8, else as Latin-1.
bool readVCards(QByteArrayView file, bool utf8, const EntrySink& add, QStringList& warnings,
                QString& error);
std::string csvHeader();
void appendCsvRows(std::string& out, const CompanyTexts& company);
bool readCsv(QByteArrayView file, bool utf8, const EntrySink& add, QStringList& warnings,
             QString& error);

// Completes an entry read from a file: a person without a company becomes a company of that
// name with one contact; no name at all is a warning and false.
bool completeEntry(ImportEntry& entry, QStringList& warnings);

}  // namespace maintenance
