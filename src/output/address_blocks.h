#pragma once

#include <QString>

// The address blocks of the shown record that go to the clipboard: one line per source that
// is not empty, values as they are, each line ended by CR LF.
namespace output {

// What the main window shows of a record, by field.
struct ShownAddress {
  QString reference;   // the reference list's text
  QString contact;     // the contact list's text
  QString street;      // Text1
  QString locality;    // Text2
  QString postCode;    // Text3
  QString postOffice;  // Text4
  QString poBox;       // Text5
  QString country;     // Text6
};

// Reference, "Att." and the contact, street, locality, post code, country.
QString streetBlock(const ShownAddress& address);
// The post-office-box block when both the post office and the box are filled, else the street
// block. PO_BOX_CAPTION heads the box line, followed by one blank and the box.
QString postalBlock(const ShownAddress& address, const QString& poBoxCaption);

}  // namespace output
