#pragma once
// Starting a program on the X display and waiting for its first top-level
// window, as the start-up benchmark and the first-paint test both do: the
// root window is watched before the fork, so the map cannot be missed.
// Needs an X server without a window manager (the window is then a direct
// child of the root window). Header only: xcb and POSIX.
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace kilovue::testing {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Started {
    pid_t child = -1;
    xcb_window_t window = 0;  // 0 when none was mapped
    Clock::time_point start;  // the moment just before the fork
    double mappedMs = -1;     // from the fork to the window's map
};

// Forks and runs argv[0] with argv (null-terminated), then waits for the
// map of its first top-level window that is not override-redirect.
inline Started StartAndWaitForMap(xcb_connection_t* c, char** argv) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    Started started;
    started.start = Clock::now();
    started.child = fork();
    if (started.child == 0) {
        execv(argv[0], argv);
        std::_Exit(127);
    }
    while (started.window == 0) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(c),
                                                                         &std::free);
        if (!event) break;
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
        if (map->override_redirect) continue;
        started.window = map->window;
        started.mappedMs = MsSince(started.start);
    }
    return started;
}

}  // namespace kilovue::testing
