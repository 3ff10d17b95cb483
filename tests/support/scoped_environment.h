#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Sets (or, for a null VALUE, unsets) an environment variable until it goes out of scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const QString& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_name;
  bool m_wasSet;
  QByteArray m_old;
};

}  // namespace testsupport
