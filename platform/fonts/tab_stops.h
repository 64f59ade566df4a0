#pragma once
// The one rule for tabs in the letter, for the box that breaks its lines
// and for the printed page alike: a tab moves to the next stop, the stops
// lying every kTabStopCharacters average character widths of the font from
// the start of the line (the default stops of a multi-line Windows edit
// box, 32 dialog units). Both measure in their own font and units, so the
// page keeps the box's proportions at any resolution.

#include <QFontMetricsF>
#include <cmath>

namespace kilovue {

inline constexpr int kTabStopCharacters = 8;

// The distance between two stops in the font of metrics, in its units
// (never less than one unit).
inline qreal TabStopDistance(const QFontMetricsF& metrics) {
    const qreal distance = kTabStopCharacters * metrics.averageCharWidth();
    return distance >= 1 ? distance : 1;
}

// Where a tab at x (from the start of the line) ends: the first stop
// after x.
inline qreal NextTabStop(qreal x, qreal distance) {
    return (std::floor(x / distance) + 1) * distance;
}

}  // namespace kilovue
