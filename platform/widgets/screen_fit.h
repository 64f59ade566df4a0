#pragma once
// A window at its designed place when it fits on the screen, otherwise
// moved just enough to lie inside the screen's available area (on a dense
// screen the scaled window may be larger than the space right of and below
// its designed place).

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kilovue {

// The top-left corner for a window of outer size `outer` designed at
// `designed`, inside `available`: each coordinate moves the least that
// keeps the window inside; a window larger than the area keeps its
// top-left corner in it.
QPoint FitOnScreen(QPoint designed, QSize outer, const QRect& available);

// Moves window to its designed place, fitted to the available area of the
// screen it is on, counting its frame once it has one.
void PlaceOnScreen(QWidget& window, QPoint designed);

}  // namespace kilovue
