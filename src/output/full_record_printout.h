#pragma once

#include "output/printout_data.h"

namespace platform {
class Printer;
}

namespace output {

// Prints RECORD on A4: the header with the emblem, product, credit, book title and date; the
// name box; the data box with its nine rows; each contact with its filled values in a frame
// of its own, the contacts going on over further pages (without header). Ends the job.
// Returns 0, or the code of the first printer failure, after which nothing more is printed.
int printFullRecord(platform::Printer& printer, const FullRecord& record);

}  // namespace output
