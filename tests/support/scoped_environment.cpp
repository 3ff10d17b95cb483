/*
 * Remembers a variable's earlier state on construction and puts it back on destruction.
 */
#include "support/scoped_environment.h"

namespace testsupport {

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
  if (value.isNull())
    qunsetenv(name);
  else
    qputenv(name, value.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment() {
  // qgetenv gives empty bytes for both an empty and an unset variable; m_wasSet tells them apart.
  if (m_wasSet)
    qputenv(m_name, m_old);
  else
    qunsetenv(m_name);
}

}  // namespace testsupport
