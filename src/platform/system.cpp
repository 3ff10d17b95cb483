/*
 * Answers small system requests directly through Qt, except that the program folder comes from a
 * replaceable service, looked up anew on each call.
 */
#include "platform/system.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/service.h"

namespace platform {
namespace {

constexpr int kFileNotFound = 53;
constexpr int kPathFileAccessError = 75;

class ApplicationLocation : public ProgramLocation {
 public:
  QString programFolder() const override { return QCoreApplication::applicationDirPath(); }
};

}  // namespace

void beep() {
  QApplication::beep();
}

QString todayText() {
  const QDate today = QDate::currentDate();
  // Some locales abbreviate with a point ("dez."), which would double the separator.
  QString month = QLocale::system().monthName(today.month(), QLocale::ShortFormat);
  month.remove(QLatin1Char('.'));
  // The fifth of March 2024 with the short name "Mar" gives "05.Mar.2024".
  return QStringLiteral("%1.%2.%3")
      .arg(today.day(), 2, 10, QLatin1Char('0'))
      .arg(month)
      .arg(today.year(), 4, 10, QLatin1Char('0'));
}

QString programFolder() {
  static ApplicationLocation application;
  return activeService<ProgramLocation>(application).programFolder();
}

int resetFileAttributes(const QString& file) {
  if (!QFileInfo::exists(file)) return kFileNotFound;
  const QFile::Permissions permissions = QFile::permissions(file);
  // The owner's bits are added to the present ones, so the rights of group and others stay: 0444
  // becomes 0644. A refused change returns 75.
  if (!QFile::setPermissions(file, permissions | QFile::ReadOwner | QFile::WriteOwner))
    return kPathFileAccessError;
  return 0;
}

}  // namespace platform
