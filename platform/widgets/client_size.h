#pragma once
// A window of one client size on a Wayland compositor. There the size a
// window takes is the compositor's to propose: a maximized window must take
// the size proposed or the compositor ends the program, and Qt 6.4 clamps
// every proposal to the window's size limits, so a window whose limits fix
// its size does not survive a maximize (its title bar's button, or the
// compositor's own key). The window is given a minimum size only, follows
// every proposal, and is brought back to its size at once unless it is
// maximized: a full screen or a resize by the compositor leaves the client
// its size (a full-screen window smaller than the screen is centred by the
// compositor), and so does Qt's own drift of the size under a scale factor
// that makes the title bar's margins fractional.

#include <QSize>

class QWidget;

namespace kilovue {

// Whether the application runs on native Wayland.
bool OnWayland();

// Gives window the client size `size`: a fixed size elsewhere; on Wayland a
// minimum size and the return to `size` after every resize while the window
// is not maximized.
void KeepClientSize(QWidget& window, QSize size);

// Holds a resizable window at the client size it was last given, by the
// program or by the user, against Qt 6.4's drift on Wayland. When the
// compositor leaves the size to the client (at every configure that only
// changes a state: the first showing, an activation, the return from a
// maximize), Qt recomputes the size from the frame in logical pixels with
// the title bar's margins rounded; under a scale factor that makes those
// margins fractional (3 surface pixels at factor 2) the size grows by a
// device pixel or two each time. Such a resize, at most kDriftLimit logical
// pixels either way in each dimension and within kDriftWindowMs of a show
// or a change of activation or state, is undone; any other resize while the
// window is neither maximized nor full screen becomes the size held. A
// user's resize of a couple of pixels within that moment is undone with the
// drift. Elsewhere nothing is done: there the window system keeps the size.
void HoldClientSize(QWidget& window);

inline constexpr int kDriftLimit = 2;
inline constexpr int kDriftWindowMs = 1000;

}  // namespace kilovue
