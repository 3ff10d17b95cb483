#pragma once

#include <QString>
#include <QStringList>

#include "platform/service.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/system_message.h"

// Stand-ins for the platform services in tests. Each takes the service's place while it
// lives and gives it back when it goes, so stand-ins nest like any scoped object.
namespace testsupport {

template <class Service>
class StandIn : public Service {
 public:
  StandIn() : m_replaced(platform::replaceService<Service>(this)) {}
  ~StandIn() override { platform::replaceService<Service>(m_replaced); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

 private:
  Service* m_replaced;
};

// Records what would have been opened, and opens nothing.
class ShellRecorder : public StandIn<platform::Shell> {
 public:
  bool open(const QString& target) override {
    opened << target;
    return true;
  }
  QStringList opened;
};

// Keeps each system message as its caption, "|" and its text, and shows none.
class SystemMessageRecorder : public StandIn<platform::SystemMessages> {
 public:
  void show(const QString& caption, const QString& text, platform::MessageIcon) override {
    messages << caption + QLatin1Char('|') + text;
  }
  QStringList messages;
};

// The program placed in FOLDER.
class ProgramFolderAt : public StandIn<platform::ProgramLocation> {
 public:
  explicit ProgramFolderAt(QString folder) : m_folder(std::move(folder)) {}
  QString programFolder() const override { return m_folder; }

 private:
  QString m_folder;
};

}  // namespace testsupport
