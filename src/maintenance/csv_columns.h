#pragma once

#include <QStringView>

// What a CSV column gives, found from its name in the header: wiKu's own names and those
// other address books write (Thunderbird, Google Contacts, Outlook and the like).
namespace maintenance::csv {

enum class Gives : quint8 {
  Nothing,      // no field keeps it: a value is told as not kept
  Description,  // the type or label of another column's value: read for nothing, told never
  Company,
  Contact,
  NamePrefix,  // the parts of a person's name, in the order it is said
  GivenName,
  MiddleName,
  FamilyName,
  NameSuffix,
  CompanyField,
  Region,            // a region or state: after the post office
  FormattedAddress,  // a whole address in one: the street, when its address has no parts
  ContactField,
  Phone,      // telephone, telefax or mobile by its group's type
  PhoneType,  // the type of its group's phone
};
inline constexpr int kNameParts = 5;
inline constexpr int kCountryField = 5;  // the company's fields up to it make its address

struct ColumnRole {
  Gives gives = Gives::Nothing;
  qint8 field = -1;      // a CompanyField's or ContactField's index
  bool several = false;  // several values in one cell, joined by " ::: "
  int group = 0;         // the number of a numbered group ("Phone 2 - Value": 2)
  // Among the columns of addresses: the address whose parts are kept is the one of the lowest
  // rank given (a work address before a home one).
  int addressRank = 0;

  bool operator==(const ColumnRole&) const = default;
  // A part of an address: its street to its country, a region, or the whole formatted.
  bool isAddress() const {
    return (gives == Gives::CompanyField && field <= kCountryField) || gives == Gives::Region ||
           gives == Gives::FormattedAddress;
  }
  bool namesSomeone() const { return gives >= Gives::Company && gives <= Gives::NameSuffix; }
};

// What the column of NAME gives; case and surrounding blanks aside.
ColumnRole columnRole(QStringView name);

// The contact field for a phone of TYPE (as Google writes it, "* " on the primary one): a fax
// goes to the telefax, a mobile or cell phone to the mobile, any other to the telephone.
int phoneField(QStringView type);

}  // namespace maintenance::csv
