#include "app/startup.h"

#include "app/catalogue.h"
#include "app/modMain.h"
#include "app/person_folder.h"
#include "app/program_database.h"
#include "app/server_start.h"
#include "maintenance/backups.h"
#include "platform/data_folder.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/system_message.h"
#include "store/book_store.h"
#include "store/errors.h"
#include "store/store_state.h"
#include "windows/common/frmLanguage.h"
#include "windows/find/find_command.h"
#include "windows/main/frmWiku.h"
#include "windows/main/main_window_host.h"
#include "windows/menu/frmWmenu.h"

namespace modMain {

namespace {

const QString kProduct = QStringLiteral("wiKu");

void fixDataPath() {
  const QString folder = platform::dataFolders(platform::programFolder()).data;
  // The root is the one folder reported with a trailing separator; without it, every file
  // is named strDataPath + "/" + its name.
  strDataPath = folder == QLatin1String("/") ? QString() : folder;
}

bool requiredFilesExist() {
  return platform::resetFileAttributes(databaseFile()) != store::errFileNotFound &&
         platform::resetFileAttributes(outputFile()) != store::errFileNotFound;
}

// Opens the database and makes it ready. Returns an empty text, or why the file cannot be
// used; then nothing has been written to it. The database stays open for reading the language.
QString prepareDatabase() {
  const int error = openProgramDatabase();
  if (error) return QString::fromUtf8(store::describe(error));
  return store::books().prepare();
}

void readLanguage() {
  store::PersonalSettings stored;
  store::books().readSettings(stored);
  strLanguage = stored.language.value_or(strLanguage);  // Null leaves it as it was
}

bool isKnownLanguage(const QString& code) {
  return code == QLatin1String("pt") || code == QLatin1String("uk") || code == QLatin1String("es");
}

void openMainWindow() {
  // The chooser's nested run may have opened it already; then nothing changes.
  if (mainhost::current()) return;
  frmWiku::setMenuOpener([](frmWiku& main) {
    frmWmenu menu(main);
    menu.exec();
  });
  frmWiku::setFindOpener(findwindow::open);
  mainhost::open();
  findwindow::startUpkeep();
}

bool startSequence();

}  // namespace

bool subStartup() {
  const platform::DataFolders folders = platform::dataFolders(platform::programFolder());
  // Settings left unread would go unnoticed (the password among them): say which file, end.
  if (folders.installed) {
    if (const QString problem = platform::unreadableSettings(); !problem.isEmpty()) {
      platform::systemMessage(
          kProduct, QStringLiteral("The settings could not be read:\r\n%1.\r\n").arg(problem),
          platform::MessageIcon::Critical);
      return false;
    }
  }
  // Read once: the variable leaves the environment here, so that the programs started later
  // (browser, mail program, text editor) never inherit it.
  store::strPassword = platform::databasePassword();
  // The same for the server's password, read only when the books are on a server.
  const QString server = serverAddress();
  useServer(server, server.isEmpty() ? QString() : platform::serverPassword());
  // Never a fallback into the installation: without the person's folder the program ends.
  if (folders.installed) {
    if (const QString problem = preparePersonFolder(folders, store::strPassword);
        !problem.isEmpty()) {
      platform::systemMessage(kProduct, problem, platform::MessageIcon::Critical);
      return false;
    }
  }
  return startSequence();
}

namespace {

// Runs again from the language chooser's OK, with the password already read.
bool startSequence() {
  fixDataPath();

  const bool onServer = booksOnServer();
  // On a server no wiKu.mdb is needed; the mailing list is still written beside the program.
  if (onServer ? platform::resetFileAttributes(outputFile()) == store::errFileNotFound
               : !requiredFilesExist()) {
    platform::systemMessage(
        kProduct, QStringLiteral("This is one application\r\n critical error warning.\r\n"),
        platform::MessageIcon::Critical);
    return false;
  }

  // A database that cannot be opened would bring the language chooser back after every OK:
  // say which file or server and why, and end. The file is never touched for a server.
  if (onServer) {
    const QString language = isKnownLanguage(strLanguage) ? strLanguage : systemLanguage();
    if (const QString problem = openServerBooks(language); !problem.isEmpty()) {
      platform::systemMessage(kProduct, problem, platform::MessageIcon::Critical);
      return false;
    }
  } else if (const QString reason = prepareDatabase(); !reason.isEmpty()) {
    store::books().close();
    platform::systemMessage(kProduct,
                            QStringLiteral("The database %1 could not be opened:\r\n%2.\r\n")
                                .arg(databaseFile(), reason),
                            platform::MessageIcon::Critical);
    return false;
  }
  readLanguage();
  // Backups and the program's lock are the file's; a server is backed up with its own tools.
  if (!onServer) maintenance::atProgramStart(databaseFile(), store::strPassword);

  if (!isKnownLanguage(strLanguage)) {
    // The chooser writes the language through a connection of its own.
    store::books().close();
    frmLanguage chooser(&startSequence);
    chooser.exec();
    if (!chooser.programGoesOn()) return false;
  }

  catalogue::fillCatalogue(strLanguage, platform::installationSettings().makerMail);
  openMainWindow();
  return true;
}

}  // namespace

frmWiku* mainWindow() {
  return mainhost::current();
}

}  // namespace modMain
