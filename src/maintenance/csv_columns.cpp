/*
 * Finds what a CSV column gives from its name in the header. columnRole() puts the name in lower
 * case and looks it up whole in one table; failing that, groupColumnRole() takes the number out of
 * a name such as "Phone 2 - Value" and looks up the rest in a second table. Both tables are built
 * at first use and only read afterwards. A grouped phone gets its contact field later, when
 * phoneField() is given the type found in the same row.
 */
#include "maintenance/csv_columns.h"

#include <QHash>
#include <QString>
#include <initializer_list>

#include "maintenance/exchange.h"

namespace maintenance::csv {
namespace {

// The values are places in companyFieldLabels() and in an entry's companyFields, so their order
// must follow the labels. ColumnRole::isAddress() counts the fields up to kCountryField as address
// parts, which is why the assertion ties the two: a field put before kCountry would shift that
// limit.
enum CompanyFields { kStreet, kLocality, kPostalCode, kPostOffice, kPoBox, kCountry, kWebsite };
static_assert(kCountry == kCountryField);
// Places in contactFieldLabels(). csv_entries.cpp has its own kStreet (0) and kNotes (4), which
// must change along with these.
enum ContactFields { kTelephone, kTelefax, kMobile, kEmail, kNotes };
// The ranks of addresses that are not numbered: a person's home and other addresses come
// after the main (business or work) one and after any numbered one.
constexpr int kHome = 1 << 20, kOther = kHome + 1;

ColumnRole companyField(int field, int rank = 0) {
  return {Gives::CompanyField, qint8(field), false, 0, rank};
}
// The rank stays 0 and is not looked at, since a contact field is no part of an address.
ColumnRole contactField(int field) {
  return {Gives::ContactField, qint8(field)};
}

using Names = std::initializer_list<const char*>;

// Columns by their whole name, in lower case.
const QHash<QString, ColumnRole>& namedColumns() {
  // Lookups use lower case, so the names below must be written that way; fromUtf8() keeps the
  // accented ones whole.
  static const QHash<QString, ColumnRole> columns = [] {
    QHash<QString, ColumnRole> map;
    const auto add = [&](ColumnRole role, Names names) {
      for (const char* name : names) map.insert(QString::fromUtf8(name), role);
    };
    // The programs' own labels go in first. insert() replaces, so a name that appears again
    // further down takes the later role.
    for (int i = 0; i < companyFieldLabels().size(); ++i)
      map.insert(companyFieldLabels()[i].toLower(), companyField(i));
    for (int i = 0; i < contactFieldLabels().size(); ++i)
      map.insert(contactFieldLabels()[i].toLower(), contactField(i));
    add({Gives::Company}, {"company", "organization", "organisation", "org", "company name",
                           "organization name", "empresa"});
    add({Gives::Contact}, {"contact", "name", "full name", "display name", "contacto"});
    // The parts make up the contact's name only when no column gives it whole.
    add({Gives::NamePrefix}, {"name prefix"});
    add({Gives::GivenName}, {"first name", "given name"});
    add({Gives::MiddleName}, {"middle name", "additional name"});
    add({Gives::FamilyName}, {"last name", "family name", "surname"});
    add({Gives::NameSuffix}, {"name suffix", "suffix"});

    // Addresses: the main one (wiKu's, a business's, Thunderbird's work address), then home
    // and other. A second street line is the locality.
    struct Address {
      // The lists only refer to arrays that live as long as the local table below, so they are
      // copied into the map here and must not be kept.
      int rank;
      Names street, locality, postalCode, postOffice, poBox, country, region;
    };
    // The lowest rank with a value in the row wins as a whole: with both "business city" and "home
    // city" filled, rank 0 beats kHome and the home address is told as not kept. With only the
    // home one filled, it is the address.
    const Address addresses[] = {
        {0,
         {"address", "street address", "business street", "work street", "work address", "rua"},
         {"business street 2", "business street 3", "work address 2"},
         {"zip", "zip code", "postcode", "business postal code", "work zipcode", "código postal"},
         {"city", "town", "business city", "work city"},
         {"p.o. box", "business po box", "business address po box"},
         {"country/region", "business country/region", "business country", "work country", "país"},
         {"state", "region", "province", "business state", "work state"}},
        {kHome,
         {"home street", "home address"},
         {"home street 2", "home street 3", "home address 2"},
         {"home postal code", "home zipcode"},
         {"home city"},
         {"home po box", "home address po box"},
         {"home country/region", "home country"},
         {"home state"}},
        {kOther,
         {"other street"},
         {"other street 2", "other street 3"},
         {"other postal code"},
         {"other city"},
         {"other po box", "other address po box"},
         {"other country/region"},
         {"other state"}},
    };
    for (const Address& address : addresses) {
      add(companyField(kStreet, address.rank), address.street);
      add(companyField(kLocality, address.rank), address.locality);
      add(companyField(kPostalCode, address.rank), address.postalCode);
      add(companyField(kPostOffice, address.rank), address.postOffice);
      add(companyField(kPoBox, address.rank), address.poBox);
      add(companyField(kCountry, address.rank), address.country);
      // A region has no field of its own, hence -1, but it needs the rank so that it is dropped or
      // kept along with its address.
      add({Gives::Region, -1, false, 0, address.rank}, address.region);
    }
    add(companyField(kWebsite), {"web page", "web site", "url", "business web page",
                                 "personal web page", "web page 1", "web page 2"});
    // Field 7 follows kWebsite and lies past kCountryField, so it is no part of an address and
    // needs no rank.
    add(companyField(7), {"vat", "vat number", "nif"});
    // Many columns lead to the one telephone, so their order in the file decides: the first filled
    // one is kept, and a different number in another is told as not kept.
    add(contactField(kTelephone),
        {"phone", "phone number", "telefone", "business phone", "business phone 2", "work phone",
         "company main phone", "primary phone", "home phone", "home phone 2", "other phone",
         "pager", "pager number"});
    add(contactField(kTelefax),
        {"fax", "fax number", "business fax", "work fax", "home fax", "other fax"});
    add(contactField(kMobile),
        {"mobile phone", "mobile number", "cell", "cell phone", "cellphone", "telemóvel"});
    add(contactField(kEmail), {"email", "email address", "e-mail address", "e-mail 2 address",
                               "e-mail 3 address", "primary email", "secondary email"});
    add(contactField(kNotes), {"note", "notes line"});
    // Naming these columns keeps their values from being reported as not kept.
    add({Gives::Description}, {"e-mail type", "e-mail display name", "e-mail 2 type",
                               "e-mail 2 display name", "e-mail 3 type", "e-mail 3 display name"});
    return map;
  }();
  return columns;
}

// Columns of numbered groups, as Google writes them ("Phone 2 - Value"), by the group's name
// and the part's ("phone - value"); their number is the group's. Any group's type or label
// describes its value.
const QHash<QString, ColumnRole>& groupColumns() {
  static const QHash<QString, ColumnRole> columns = [] {
    QHash<QString, ColumnRole> map;
    // Marks a cell that may hold values joined by " ::: "; the first is kept and the others that
    // are not blank are told.
    const auto several = [](ColumnRole role) {
      role.several = true;
      return role;
    };
    map.insert("e-mail - value", several(contactField(kEmail)));
    // No field can be set from the name alone: the type stands in another column of the same group
    // and differs from row to row.
    map.insert("phone - value", several({Gives::Phone}));
    map.insert("phone - type", {Gives::PhoneType});
    map.insert("phone - label", {Gives::PhoneType});
    map.insert("website - value", several(companyField(kWebsite)));
    map.insert("organization - name", several({Gives::Company}));
    // Used as the street only when the row gives no parts for the same address.
    map.insert("address - formatted", several({Gives::FormattedAddress}));
    map.insert("address - street", several(companyField(kStreet)));
    map.insert("address - extended address", several(companyField(kLocality)));
    map.insert("address - postal code", several(companyField(kPostalCode)));
    map.insert("address - city", several(companyField(kPostOffice)));
    map.insert("address - po box", several(companyField(kPoBox)));
    map.insert("address - country", several(companyField(kCountry)));
    map.insert("address - region", several({Gives::Region}));
    return map;
  }();
  return columns;
}

// The role of NAME (lower case) when it names a column of a numbered group.
ColumnRole groupColumnRole(const QString& name) {
  // For "phone 2 - value" the dash is found at 7 and the space before the number at 5; the text
  // between them is "2", and joining what lies on either side gives "phone - value". A name with
  // no number, such as "phone - value" itself, is turned away.
  const qsizetype dash = name.indexOf(QLatin1String(" - "));
  if (dash <= 0) return {};
  const qsizetype space = name.lastIndexOf(u' ', dash - 1);
  if (space <= 0) return {};
  bool numbered = false;
  const int number = QStringView(name).sliced(space + 1, dash - space - 1).toInt(&numbered);
  if (!numbered || number < 0) return {};
  const QStringView part = QStringView(name).sliced(dash + 3);
  ColumnRole role = groupColumns().value(name.left(space) + name.sliced(dash), {});
  // The table is asked first, so a phone's type stays PhoneType; the type or label of other
  // groups, as in "e-mail 1 - type", becomes a Description.
  if (role.gives == Gives::Nothing && (part == u"type" || part == u"label"))
    role.gives = Gives::Description;
  // The number is set even when the column is unknown, so such a role need not equal a default
  // ColumnRole: test gives instead.
  role.group = number;
  // Address 1 comes before address 2, and both before kHome as long as the number is below 1 <<
  // 20.
  if (role.isAddress()) role.addressRank = number;
  return role;
}

}  // namespace

ColumnRole columnRole(QStringView name) {
  const QString key = name.trimmed().toString().toLower();
  // Whole names go first, so "e-mail 2 address" is found without being read as a group.
  const auto named = namedColumns().constFind(key);
  return named != namedColumns().constEnd() ? *named : groupColumnRole(key);
}

int phoneField(QStringView type) {
  // Only the first of several types counts, just as only the first of several values is kept:
  // "Work Fax ::: Mobile" is a fax.
  const qsizetype several = type.indexOf(QLatin1String(" ::: "));
  if (several >= 0) type = type.first(several);
  // A search within the text finds "* Work Fax" too. Fax is tried before mobile, so a type that
  // names both goes to the telefax.
  if (type.contains(QLatin1String("fax"), Qt::CaseInsensitive)) return kTelefax;
  if (type.contains(QLatin1String("mobile"), Qt::CaseInsensitive) ||
      type.contains(QLatin1String("cell"), Qt::CaseInsensitive))
    return kMobile;
  // An empty type, as when the group has no type column, ends here as well.
  return kTelephone;
}

}  // namespace maintenance::csv
