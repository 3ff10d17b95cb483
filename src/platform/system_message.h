#pragma once

#include <QString>
#include <QStringList>

// The platform's own message box, for the messages shown before the program's own windows
// can be. Tests replace it with a recorder.
namespace platform {

enum class MessageIcon { Critical, Information };

void systemMessage(const QString& caption, const QString& text, MessageIcon icon);

// While recording, messages are kept here instead of being shown (tests), each as the
// caption, "|" and the text; turning recording on clears what was kept.
void recordSystemMessages(bool on);
QStringList recordedSystemMessages();

}  // namespace platform
