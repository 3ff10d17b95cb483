// wiku-bench-printouts [N]: the postal listing of N generated customers (default 10,000)
// printed from the real menu into a PDF, beside bare QPainter drawing the same texts at the
// same places into a PDF, in the same run; median of 5 each, the
// works taking turns.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <functional>

#include "app/catalogue.h"
#include "app/startup.h"
#include "generate.h"
#include "output/postal_listing_printout.h"
#include "platform/printer.h"
#include "program_placed_in.h"
#include "store/book_store.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"
#include "windows/menu/printouts.h"

namespace {

constexpr int kRuns = 5;

double elapsedMs(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return timer.nsecsElapsed() / 1e6;
}

// The works run in turn, kRuns rounds, so a change in the machine's load touches each alike;
// the median of each.
QList<double> medianMs(const QList<std::function<void()>>& works) {
  QList<QList<double>> times(works.size());
  for (int run = 0; run < kRuns; ++run)
    for (qsizetype i = 0; i < works.size(); ++i) times[i] << elapsedMs(works[i]);
  QList<double> medians;
  for (QList<double>& each : times) {
    std::sort(each.begin(), each.end());
    // kRuns is odd, so index 5 / 2 = 2 is the true middle of the five sorted times, and one slow
    // run cannot shift the result as it would a mean.
    medians << each[kRuns / 2];
  }
  return medians;
}

// The customers as the store returns them.
QList<output::PostalAddress> readCustomers() {
  QList<output::PostalAddress> addresses;
  store::books().postalAddresses(addresses);
  return addresses;
}

// The texts of the listing, block by block.
QList<std::array<QString, 5>> listingTexts(const QList<output::PostalAddress>& addresses) {
  // A block takes the post office box form only when both the box and the post office are filled
  // in; otherwise it shows street, locality and post code. Empty texts stay in their places, so a
  // block has five lines whatever is missing and drawBare can step down evenly.
  QList<std::array<QString, 5>> blocks;
  for (const output::PostalAddress& a : addresses) {
    if (!a.poBox.isEmpty() && !a.postOffice.isEmpty())
      blocks.append(
          {a.name, catalogue::strCapPoBox + ' ' + a.poBox, a.postOffice, a.country, QString()});
    else
      blocks.append({a.name, a.street, a.locality, a.postCode, a.country});
  }
  return blocks;
}

// The same texts, font, places and pages with nothing but QPdfWriter and QPainter.
void drawBare(const QString& path, const QList<std::array<QString, 5>>& blocks) {
  QPdfWriter pdf(path);
  pdf.setResolution(1200);
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                QMarginsF(12, 12, 12, 12), QPageLayout::Point));
  // Declared after the writer and so destroyed before it, which ends the document while the writer
  // still exists. The PDF is complete when the function returns, and finishing it falls within the
  // measured time.
  QPainter painter(&pdf);
  // Places are given in units of 1/1440 inch: 1440 of them become 1200 dots, one inch at the
  // resolution set above. The font's 160 pixels are scaled likewise and come out at 8 points.
  painter.scale(1200 / 1440.0, 1200 / 1440.0);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(160);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    // A page is begun only when a block needs it, so neither the first page nor the last is left
    // blank.
    if (i > 0 && i % 24 == 0) pdf.newPage();
    // A page holds 12 rows of two columns, filled from left to right. Slot 5 is odd and goes to x
    // 6500, in row 2, at y = 2 * 1300 + 750 = 3350.
    const int slot = int(i % 24);
    const double x = slot % 2 == 0 ? 500 : 6500;
    double y = (slot / 2) * 1300 + 750;
    for (const QString& line : blocks[i]) {
      // drawText takes the baseline, so the ascent is added to make y the top of the line.
      painter.drawText(QPointF(x, y + metrics.ascent()), line);
      y += metrics.lineSpacing();
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Must come before the QApplication, which chooses its platform plugin as it is constructed. A
  // platform set by the caller is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  // Text that is not a number converts to 0 and so ends in the usage message, as a negative count
  // does.
  const int count = argc > 1 ? QString(argv[1]).toInt() : 10000;
  if (count <= 0) {
    QTextStream(stderr) << "usage: wiku-bench-printouts [N]   (customers in the book)\n";
    return 2;
  }

  QTemporaryDir folder;
  const QString failure = bench::generateBook(folder.filePath("wiKu.mdb"), count);
  if (!failure.isEmpty()) {
    QTextStream(stderr) << "wiku-bench-printouts: " << failure << "\n";
    return 1;
  }
  QFile(folder.filePath("output.txt")).open(QIODevice::WriteOnly);
  QFile ini(folder.filePath("wiKu.ini"));
  ini.open(QIODevice::WriteOnly);
  ini.write("[Output]\nPrinter=pdf:listing.pdf\n");
  // Closed before the start-up below, so that the settings are written out and not still in the
  // buffer when the file is read.
  ini.close();
  // A named object, so that it lasts until main returns; it has to stand before subStartup, which
  // then runs with it in place.
  const bench::ProgramPlacedIn placed(folder.path());
  qputenv("WIKU_PASSWORD", "");
  QStandardPaths::setTestModeEnabled(true);
  if (!modMain::subStartup() || modMain::mainWindow() == nullptr) {
    QTextStream(stderr) << "wiku-bench-printouts: the main window did not open\n";
    return 1;
  }
  frmWiku& main = *modMain::mainWindow();

  // Read once, outside the timing, so that the last two works below measure no reading.
  const QList<output::PostalAddress> addresses = readCustomers();
  const QList<std::array<QString, 5>> blocks = listingTexts(addresses);
  const QString barePath = folder.filePath("bare.pdf");
  // The results come back in this order and are picked by index below, so a work added or moved
  // here changes what ms[0] to ms[3] mean. The first work builds a new menu window in each run,
  // and that is part of its time.
  const QList<double> ms = medianMs({
      [&] {
        frmWmenu menu(main);
        menu::subPrintPostalListing(menu);
      },
      [&] { readCustomers(); },
      [&] { output::printPostalListing(platform::printer(), addresses); },
      [&] { drawBare(barePath, blocks); },
  });
  // The ratio sets the whole way from the menu against drawing alone, with the texts already in
  // memory.
  const double listingMs = ms[0], bareMs = ms[3];

  // Rounds up to whole pages of 24 blocks, as drawBare fills them: 24 customers give 1 page, 25
  // give 2.
  out << "customers " << count << ", " << (count + 23) / 24 << " pages\n"
      << "postal listing from the menu into a PDF: " << QString::number(listingMs, 'f', 0)
      << " ms (" << QFileInfo(folder.filePath("listing.pdf")).size() / 1024 << " KiB)\n"
      << "  reading the customers through the store, alone: " << QString::number(ms[1], 'f', 0)
      << " ms\n"
      << "  the printout alone, customers in memory: " << QString::number(ms[2], 'f', 0) << " ms\n"
      << "bare QPainter, the same texts into a PDF: " << QString::number(bareMs, 'f', 0) << " ms ("
      << QFileInfo(barePath).size() / 1024 << " KiB)\n"
      << "ratio: " << QString::number(listingMs / bareMs, 'f', 2) << "\n";
  main.close();
  return 0;
}
