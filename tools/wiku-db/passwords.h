#pragma once

#include <QString>
#include <optional>

#include "command.h"

// Where the tool's passwords come from: the environment, or else the terminal; never the
// command line. nullopt means a message has been given and the command stops.
namespace dbtool {

// The current password of DATABASE: WIKU_PASSWORD when set (empty = a plain file); else none
// for a plain file; else asked on the terminal.
std::optional<QString> currentPassword(const QString& database, const Invocation& invocation);

// The new password: WIKU_NEW_PASSWORD when set (empty = remove the key); else asked twice on
// the terminal, both answers equal.
std::optional<QString> newPassword(const Invocation& invocation);

}  // namespace dbtool
