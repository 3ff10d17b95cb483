#pragma once

#include <QString>

#include "platform/service.h"
#include "platform/system.h"

namespace bench {

// The program placed in a benchmark's folder while it lives, so the program's files are
// the generated ones.
class ProgramPlacedIn : public platform::ProgramLocation {
 public:
  explicit ProgramPlacedIn(QString folder)
      : m_folder(std::move(folder)),
        m_replaced(platform::replaceService<platform::ProgramLocation>(this)) {}
  ~ProgramPlacedIn() override { platform::replaceService<platform::ProgramLocation>(m_replaced); }
  QString programFolder() const override { return m_folder; }

 private:
  QString m_folder;
  platform::ProgramLocation* m_replaced;
};

}  // namespace bench
