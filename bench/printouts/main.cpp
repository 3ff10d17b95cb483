// wiku-bench-printouts [N]: the postal listing of N generated customers (default 10,000)
// printed from the real menu into a PDF, beside bare QPainter drawing the same texts at the
// same places into a PDF, in the same run; median of 3 each.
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

#include "app/catalogue.h"
#include "app/startup.h"
#include "generate.h"
#include "platform/service.h"
#include "platform/system.h"
#include "store/store_state.h"
#include "windows/main/frmWiku.h"
#include "windows/menu/frmWmenu.h"
#include "windows/menu/printouts.h"

namespace {

constexpr int kRuns = 3;

template <typename Work>
double medianMs(Work work) {
  std::array<double, kRuns> times{};
  for (double& time : times) {
    QElapsedTimer timer;
    timer.start();
    work();
    time = timer.nsecsElapsed() / 1e6;
  }
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

// The texts of the listing, block by block, as the store returns the customers; not timed.
QList<std::array<QString, 5>> listingTexts() {
  QList<std::array<QString, 5>> blocks;
  if (store::openMain(store::postalJoin()) == 0) {
    for (; !store::rsMain.isEOF(); store::rsMain.MoveNext()) {
      auto text = [](const char* column) {
        return store::rsMain.value(QLatin1String(column)).toString();
      };
      if (!text("ref5").isEmpty() && !text("ref4").isEmpty())
        blocks.append({text("ref"), catalogue::strCapPoBox + ' ' + text("ref5"), text("ref4"),
                       text("ref6"), QString()});
      else
        blocks.append({text("ref"), text("ref1"), text("ref2"), text("ref3"), text("ref6")});
    }
  }
  store::rsMain.Close();
  return blocks;
}

// The same texts, font, places and pages with nothing but QPdfWriter and QPainter.
void drawBare(const QString& path, const QList<std::array<QString, 5>>& blocks) {
  QPdfWriter pdf(path);
  pdf.setResolution(1200);
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                QMarginsF(12, 12, 12, 12), QPageLayout::Point));
  QPainter painter(&pdf);
  painter.scale(1200 / 1440.0, 1200 / 1440.0);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(160);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    if (i > 0 && i % 24 == 0) pdf.newPage();
    const int slot = int(i % 24);
    const double x = slot % 2 == 0 ? 500 : 6500;
    double y = (slot / 2) * 1300 + 750;
    for (const QString& line : blocks[i]) {
      painter.drawText(QPointF(x, y + metrics.ascent()), line);
      y += metrics.lineSpacing();
    }
  }
}

// The program placed in the benchmark's folder.
class ProgramPlacedIn : public platform::ProgramLocation {
 public:
  explicit ProgramPlacedIn(QString folder) : m_folder(std::move(folder)) {
    platform::replaceService<platform::ProgramLocation>(this);
  }
  ~ProgramPlacedIn() override { platform::replaceService<platform::ProgramLocation>(nullptr); }
  QString programFolder() const override { return m_folder; }

 private:
  QString m_folder;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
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
  ini.close();
  const ProgramPlacedIn placed(folder.path());
  qputenv("WIKU_PASSWORD", "");
  QStandardPaths::setTestModeEnabled(true);
  if (!modMain::subStartup() || modMain::mainWindow() == nullptr) {
    QTextStream(stderr) << "wiku-bench-printouts: the main window did not open\n";
    return 1;
  }
  frmWiku& main = *modMain::mainWindow();

  const double listingMs = medianMs([&] {
    frmWmenu menu(main);
    menu::subPrintPostalListing(menu);
  });
  const QList<std::array<QString, 5>> blocks = listingTexts();
  const QString barePath = folder.filePath("bare.pdf");
  const double bareMs = medianMs([&] { drawBare(barePath, blocks); });

  out << "customers " << count << ", " << (count + 23) / 24 << " pages\n"
      << "postal listing from the menu into a PDF: " << QString::number(listingMs, 'f', 0)
      << " ms (" << QFileInfo(folder.filePath("listing.pdf")).size() / 1024 << " KiB)\n"
      << "bare QPainter, the same texts into a PDF: " << QString::number(bareMs, 'f', 0)
      << " ms (" << QFileInfo(barePath).size() / 1024 << " KiB)\n"
      << "ratio: " << QString::number(listingMs / bareMs, 'f', 2) << "\n";
  main.close();
  return 0;
}
