#pragma once

#include <QString>

// The per-user settings store (read only): INI format under the user's configuration folder,
// addressed by application name, section and key.
namespace platform {

QString userSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue);

// The installation settings: wiKu.ini beside the program; for an installed program, the
// installation-wide wiKu.ini with the person's own wiKu.ini over it (platform/data_folder.h).
struct InstallationSettings {
  QString makerMail;  // [Maker] Mail
  QString notice;     // [Maker] Notice
  QString credit;     // [Maker] Credit
  QString printer;    // [Output] Printer: empty = default printer, a printer name, or pdf:PATH
  QString server;     // [Database] Server: the books' PostgreSQL server (libpq string or URI)
};
InstallationSettings installationSettings();

// The database password: WIKU_PASSWORD from the environment, else [Database] Password of
// wiKu.ini (the file that sets it) when only its owner may read that file (otherwise it is not used
// and standard error says why), else empty. Never logged or shown. The variable is removed from the
// environment once read, so that no program started later inherits it.
QString databasePassword();

// The file that sets [Database] Server when users other than its owner may read it (a
// password in it is then not used); empty otherwise.
QString sharedServerSetting();

// The server password from PGPASSWORD, removed from the environment once read like
// WIKU_PASSWORD; empty when it is not set (libpq's other sources then apply). Never logged.
QString serverPassword();

// The first settings file that is there but cannot be read, and why; empty when there is none.
// A missing file is no fault: its settings are empty.
QString unreadableSettings();

}  // namespace platform
