#include "output/full_record_printout.h"

#include "app/catalogue.h"
#include "output/printout_drawing.h"
#include "platform/printer.h"

namespace output {
namespace {

const QString kSansSerif = QStringLiteral("ms sans serif");

// Boxes and columns, in twips.
constexpr int kHeaderRight = 10700;
constexpr int kBoxLeft = 2000;
constexpr int kBoxRight = 9450;
constexpr int kCaptionX = 2500;
constexpr int kValueX = 3750;
// A text ends a little before the frame's line, so no letter touches it.
constexpr int kFrameInset = 60;
constexpr int kContactsTop = 5750;
constexpr int kLineStep = 250;
constexpr int kContactStep = 600;
constexpr int kPageEnd = 13000;
constexpr int kNewPageTop = 200;

struct DataRow {
  int y;
  const QString* caption;
  int field;  // index into the record's fields: ref1 is 0
};

// Not the fields' order: the post-office box before the post office, the distance before the
// tax number, and more room before the website.
const DataRow kDataRows[] = {
    {3000, &catalogue::strCapStreet, 0},     {3250, &catalogue::strCapLocality, 1},
    {3500, &catalogue::strCapPostCode, 2},   {3750, &catalogue::strCapPoBox, 4},
    {4000, &catalogue::strCapPostOffice, 3}, {4250, &catalogue::strCapCountry, 5},
    {4600, &catalogue::strCapWebsite, 6},    {4850, &catalogue::strCapDistance, 8},
    {5100, &catalogue::strCapTaxNumber, 7},
};

const QString* const kContactCaptions[] = {&catalogue::strCapPhone, &catalogue::strCapFax,
                                           &catalogue::strCapMobile, &catalogue::strCapEmail,
                                           &catalogue::strCapNotes};

void setFont(platform::Printer& printer, const QString& name, double points) {
  printer.setFontName(name);
  printer.setFontSize(points);
}

// A caption and its value on one line of a box.
void printRow(platform::Printer& printer, int y, const QString& caption, const QString& value) {
  printAt(printer, kCaptionX, y, caption, kBoxRight - kFrameInset);
  printAt(printer, kValueX, y, value, kBoxRight - kFrameInset);
}

QString bookTitle(const QString& source) {
  QString title;
  if (source == QLatin1String("clientes")) title = catalogue::strCustomers;
  if (source == QLatin1String("fornecedores")) title = catalogue::strSuppliers;
  return title;
}

// The three frames of the first page, then the header's texts and the reference's name.
void printHeaderAndBoxes(platform::Printer& printer, const FullRecord& record) {
  constexpr int right = kHeaderRight - kFrameInset;
  frame(printer, 750, 750, kHeaderRight, 2000);
  frame(printer, kBoxLeft, 2150, kBoxRight, 2700);
  frame(printer, kBoxLeft, 2850, kBoxRight, 5450);
  printer.PaintPicture(record.emblem, 1000, 1000);
  setFont(printer, QStringLiteral("impact"), 18);
  printAt(printer, 1550, 1000, catalogue::strProduct, right);
  setFont(printer, kSansSerif, 8);
  printAt(printer, 2500, 1250, record.credit, right);
  setFont(printer, QStringLiteral("arial"), 10);
  printAt(printer, 1250, 1500,
          catalogue::strFromDatabase + QLatin1Char(' ') + bookTitle(record.source), right);
  setFont(printer, kSansSerif, 8);
  printAt(printer, 9500, 1500, record.dateCaption, right);
  printAt(printer, 2500, 2325, record.name, kBoxRight - kFrameInset);
}

// One contact in its frame from TOP; returns the line position of its last line.
int printContact(platform::Printer& printer, const ContactValues& contact, int top) {
  int y = top;
  printRow(printer, y, catalogue::strCapContacts, contact.name);
  for (size_t i = 0; i < contact.values.size(); ++i) {
    if (contact.values[i].isEmpty()) continue;
    y += kLineStep;
    printRow(printer, y, *kContactCaptions[i], contact.values[i]);
  }
  frame(printer, kBoxLeft, top - 100, kBoxRight, y + 300);
  return y;
}

}  // namespace

int printFullRecord(platform::Printer& printer, const FullRecord& record) {
  setUpPage(printer);
  printHeaderAndBoxes(printer, record);
  for (const DataRow& row : kDataRows) {
    setFont(printer, kSansSerif, 8);
    printRow(printer, row.y, *row.caption, record.fields[row.field]);
  }

  int y = kContactsTop;
  for (const ContactValues& contact : record.contacts) {
    if (printer.failure() != 0) break;
    // The list's empty placeholder prints nothing, yet takes its step like a contact.
    if (!contact.name.isEmpty()) y = printContact(printer, contact, y);
    // After a frame the position is its top edge: the page ends once a frame starts low.
    if (printer.CurrentY() >= kPageEnd) {
      printer.NewPage();
      y = kNewPageTop;
    }
    y += kContactStep;
  }
  printer.EndDoc();
  return printer.failure();
}

}  // namespace output
