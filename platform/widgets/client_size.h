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

}  // namespace kilovue
