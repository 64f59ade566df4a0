#pragma once
// Which windowing system the application object is to use, and whether it
// can be reached. The application object itself aborts the process when it
// cannot open its display, so start-up asks first.

#include <string>

namespace kilovue {

// The outcome of looking for a display before the application object is
// made.
struct DisplayChoice {
    // The platform to start can be reached (or needs no display server:
    // offscreen, vnc ...).
    bool available = false;
    // The platform start-up asks for with -platform; empty when the user
    // named one (QT_QPA_PLATFORM or a -platform argument), which then
    // stands as given.
    std::string platform;
};

// With no platform named by the user: xcb whenever the X server of DISPLAY
// answers, whatever the session type (XWayland included); native Wayland
// (WAYLAND_DISPLAY, else wayland-0, in XDG_RUNTIME_DIR) only where there is
// no X server; nothing available otherwise. With a platform named, the
// names of that list are tried in turn as Qt tries them.
DisplayChoice ChooseDisplay(int argc, const char* const* argv);

// The French sentence written on standard error when none is available.
std::string NoDisplayMessage();

}  // namespace kilovue
