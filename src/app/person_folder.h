#pragma once

#include <QString>

namespace platform {
struct DataFolders;
}

// An installed program's start: the person's data folder is made ready before the start-up
// sequence looks for its files there.
namespace modMain {

// Makes what is missing of the person's data folder: the folder (its owner's alone), a fresh
// database encrypted with PASSWORD (none when empty), an empty output.txt and a wiKu.ini for
// the person's own settings (both its owner's alone, so that the file may hold the password).
// What is
// there is left as it is. Returns an empty text, or a message naming the path that failed;
// then nothing outside that folder has been written.
QString preparePersonFolder(const platform::DataFolders& folders, const QString& password);

}  // namespace modMain
