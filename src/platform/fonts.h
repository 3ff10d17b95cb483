#pragma once

#include <QFont>

// The windows' one font: Arial 8 points (fontconfig serves Liberation Sans, with Arial's
// metrics, where Arial itself is missing).
namespace platform {

QFont arial8(bool bold = false);

}  // namespace platform
