#pragma once

#include <QList>

#include "output/printout_data.h"

namespace platform {
class Printer;
}

namespace output {

// Prints ADDRESSES (sorted already) as five-line blocks, two columns of twelve rows, 24 to an
// A4 page, left to right then top to bottom; the post-office-box block for an address with
// both a box and a post office, the street block otherwise. Ends the job; no addresses print
// nothing. Returns 0, or the code of the first printer failure.
int printPostalListing(platform::Printer& printer, const QList<PostalAddress>& addresses);

}  // namespace output
