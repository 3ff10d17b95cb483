#pragma once

// What a person types into the find window on a generated book; every prefix of three or
// more characters is one keystroke measured. Words of names, fields, contacts, e-mails, phones
// and notes, some common, some rare, and one found nowhere.
namespace bench {

inline constexpr const char* kTypedQueries[] = {
    "atlantic",       "leeds",    "silva",     "station road", "walker bath",   "kestrel 000457",
    "anna@atlantic1", "+44 1 23", "warehouse", "30 days",      "spanish owner", "xyzzy"};

}  // namespace bench
