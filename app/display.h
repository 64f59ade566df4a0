#pragma once
// Whether the windowing system the application object is about to use can
// be reached. The application object itself aborts the process when it
// cannot open its display, so start-up asks first.

#include <string>

namespace kilovue {

// The platforms QT_QPA_PLATFORM names (or Qt's default choice when unset),
// tried in turn: an X server through DISPLAY, a Wayland compositor through
// WAYLAND_DISPLAY in XDG_RUNTIME_DIR. A platform that needs no display
// server (offscreen, vnc ...) counts as available.
bool DisplayAvailable();

// The French sentence written on standard error when it is not.
std::string NoDisplayMessage();

}  // namespace kilovue
