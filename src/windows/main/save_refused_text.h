#pragma once

#include <QString>

// The message shown when the store refused to save the edited record (read-only file, disk
// full, the file locked by another program), in the active language.
QString saveRefusedText();
