#pragma once

#include <QString>

// Writing a text file whole: UTF-8 without a byte-order mark, the text's line ends kept.
namespace output {

// Writes TEXT to a temporary file in PATH's folder and renames it over PATH, so PATH holds
// either its old content or the whole new one. Fails, leaving PATH as it was, when PATH is a
// folder or a file made read-only, when its folder is missing or cannot be written, or when
// the disk is full.
bool replaceTextFile(const QString& path, const QString& text);

}  // namespace output
