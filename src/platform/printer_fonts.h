#pragma once

#include <QFont>
#include <QString>

// The fonts the printouts ask for by name, mapped to installed free fonts of matching metrics
// and look, so that a printout looks the same on every machine: Liberation Sans for "arial"
// and "ms sans serif" (and any other name), Open Sans Condensed Bold, a condensed heavy sans,
// for "impact". Left to fontconfig, "impact" would fall to a symbol font and "ms sans serif"
// to a sans so wide that captions run into their values.
namespace platform {

// The font for NAME (compared without regard to case) at POINTS, sized in twips (its pixel
// size is the point size times 20) and without hinting, so measures are the design's.
QFont printerFont(const QString& name, double points, bool bold);

}  // namespace platform
