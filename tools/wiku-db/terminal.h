#pragma once

#include <QString>
#include <optional>

// The controlling terminal, for questions a script cannot answer by accident: nullopt when the
// process has none.
namespace dbtool {

// Reads one line without echoing it.
std::optional<QString> askSecretOnTerminal(const QString& prompt);
// Reads a yes or no; anything but "y" or "yes" is no.
std::optional<bool> confirmOnTerminal(const QString& question);

}  // namespace dbtool
