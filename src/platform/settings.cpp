#include "platform/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QTextStream>
#include <cstdio>

#include "platform/data_folder.h"
#include "platform/system.h"

namespace platform {
namespace {

using IniValues = QHash<QString, QString>;  // "Section/Key" -> value

QStringList settingsFiles() {
  return dataFolders(programFolder()).settingsFiles();
}

// A plain reader for the installation file: "key=value" lines under "[Section]" heads,
// ";" or "#" comments, values taken whole (QSettings would split them at commas), a value
// in double quotes without its quotes.
IniValues readIni(const QString& path) {
  IniValues values;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
  QTextStream in(&file);
  QString section;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      section = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0) continue;
    QString value = line.mid(equals + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
      value = value.mid(1, value.size() - 2);
    values.insert(section + QLatin1Char('/') + line.left(equals).trimmed(), value);
  }
  return values;
}

// The settings of every file, a later file's winning; ORIGIN receives the file each came from.
IniValues readSettings(QHash<QString, QString>* origin = nullptr) {
  IniValues values;
  for (const QString& file : settingsFiles()) {
    const IniValues own = readIni(file);
    for (auto it = own.begin(); it != own.end(); ++it) {
      values.insert(it.key(), it.value());
      if (origin) origin->insert(it.key(), file);
    }
  }
  return values;
}

// The file that sets KEY when users other than its owner may read it; empty otherwise.
QString sharedOrigin(const QString& key) {
  QHash<QString, QString> origin;
  readSettings(&origin);
  const QString path = origin.value(key);
  return !path.isEmpty() && (QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther))
             ? path
             : QString();
}

}  // namespace

QString userSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultValue) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, application);
  settings.beginGroup(section);
  return settings.value(key, defaultValue).toString();
}

InstallationSettings installationSettings() {
  const IniValues ini = readSettings();
  return {ini.value(QStringLiteral("Maker/Mail")), ini.value(QStringLiteral("Maker/Notice")),
          ini.value(QStringLiteral("Maker/Credit")), ini.value(QStringLiteral("Output/Printer")),
          ini.value(QStringLiteral("Database/Server"))};
}

QString databasePassword() {
  // Set but empty says "no password" on purpose and wins over the file as well.
  if (qEnvironmentVariableIsSet("WIKU_PASSWORD")) {
    const QString password = qEnvironmentVariable("WIKU_PASSWORD");
    qunsetenv("WIKU_PASSWORD");
    return password;
  }
  const QString key = QStringLiteral("Database/Password");
  const QString password = readSettings().value(key);
  if (password.isEmpty()) return {};
  if (const QString path = sharedOrigin(key); !path.isEmpty()) {
    std::fprintf(stderr,
                 "wiKu: the database password in %s is not used because other users may "
                 "read that file (chmod 600 it, or set WIKU_PASSWORD)\n",
                 qPrintable(path));
    return {};
  }
  return password;
}

QString sharedServerSetting() {
  return sharedOrigin(QStringLiteral("Database/Server"));
}

QString serverPassword() {
  const QString password = qEnvironmentVariable("PGPASSWORD");
  qunsetenv("PGPASSWORD");
  return password;
}

QString unreadableSettings() {
  for (const QString& file : settingsFiles()) {
    const QFileInfo entry(file);
    if (!entry.exists()) continue;
    if (entry.isDir()) return QStringLiteral("%1 is a folder, not a file").arg(file);
    QFile settings(file);
    if (!settings.open(QIODevice::ReadOnly))
      return QStringLiteral("%1: %2").arg(file, settings.errorString());
  }
  return {};
}

}  // namespace platform
