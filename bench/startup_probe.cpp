// Starts a program on the X display of $DISPLAY and reports, on one line:
//   mapped_ms  time from the fork to the map of its first top-level window
//   shown_ms   time from the fork until that window's middle pixel is drawn
//              (no longer the black of the empty window)
//   maxrss_kb  the program's peak resident memory, from wait4
// The program is stopped with SIGTERM half a second after it is shown.
// Needs an X server without a window manager (the window is then a direct
// child of the root window).
//
// usage: startup_probe <program> [arguments...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The pixel at (x, y) of the window, or -1 when it cannot be read.
long PixelAt(xcb_connection_t* c, xcb_window_t window, int x, int y) {
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                                static_cast<int16_t>(y), 1, 1, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c, cookie, nullptr), &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) < 3) return -1;
    const uint8_t* p = xcb_get_image_data(reply.get());
    return long{p[0]} | long{p[1]} << 8 | long{p[2]} << 16;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [arguments...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        std::_Exit(127);
    }

    xcb_window_t window = 0;
    double mapped = -1;
    while (window == 0) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(c),
                                                                         &std::free);
        if (!event) break;
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
        if (map->override_redirect) continue;
        window = map->window;
        mapped = MsSince(start);
    }
    double shown = -1;
    if (window != 0) {
        auto geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        const int x = geometry ? geometry->width / 2 : 0;
        const int y = geometry ? geometry->height / 2 : 0;
        std::free(geometry);
        while (MsSince(start) < 60000) {
            const long pixel = PixelAt(c, window, x, y);
            if (pixel > 0) {
                shown = MsSince(start);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(c);
    std::printf("mapped_ms=%.1f shown_ms=%.1f maxrss_kb=%ld\n", mapped, shown, usage.ru_maxrss);
    return shown < 0 ? 1 : 0;
}
