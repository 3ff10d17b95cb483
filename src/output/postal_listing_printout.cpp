#include "output/postal_listing_printout.h"

#include <array>

#include "app/catalogue.h"
#include "output/printout_drawing.h"
#include "platform/printer.h"

namespace output {
namespace {

constexpr int kRows = 12;
constexpr int kRowStep = 1300;
constexpr int kFirstRowTop = 750;
constexpr int kLeftColumn = 500;
constexpr int kRightColumn = 6500;
// Room kept between a long line of the left column and the right column.
constexpr int kColumnGap = 100;

std::array<QString, 5> blockLines(const PostalAddress& address) {
  if (!address.poBox.isEmpty() && !address.postOffice.isEmpty())
    return {address.name, catalogue::strCapPoBox + QLatin1Char(' ') + address.poBox,
            address.postOffice, address.country, QString()};
  return {address.name, address.street, address.locality, address.postCode, address.country};
}

// The five lines of a block, one under the other from the current line position; an empty
// value still takes its line.
void printBlock(platform::Printer& printer, const PostalAddress& address, int x, int right) {
  for (const QString& line : blockLines(address)) {
    printer.setCurrentX(x);
    printer.print(fitted(printer, line, right - x));
  }
}

}  // namespace

int printPostalListing(platform::Printer& printer, const QList<PostalAddress>& addresses) {
  setUpPage(printer);
  printer.setFontName(QStringLiteral("arial"));
  printer.setFontSize(8);

  auto next = addresses.cbegin();
  const auto end = addresses.cend();
  while (next != end && printer.failure() == 0) {
    for (int row = 0; row < kRows; ++row) {
      const int top = row * kRowStep + kFirstRowTop;
      for (const int x : {kLeftColumn, kRightColumn}) {
        if (next == end) continue;
        printer.setCurrentY(top);
        const int right = x == kLeftColumn ? kRightColumn - kColumnGap : printer.ScaleWidth();
        printBlock(printer, *next, x, right);
        ++next;
      }
    }
    printer.NewPage();
  }
  printer.EndDoc();
  return printer.failure();
}

}  // namespace output
