// Starts a program on the X display of $DISPLAY and reports, on one line:
//   mapped_ms  time from the fork to the map of its first top-level window
//   shown_ms   time from the fork until the window holds its final picture:
//              the whole window's contents are read again and again, and
//              the time is that of the first reading equal to the contents
//              once nothing has changed for 300 ms (less than the 500 ms of a
//              text cursor's blink), so a program
//              that draws part of its window late is not counted as shown
//              before it has drawn it
//   maxrss_kb  the program's peak resident memory, from wait4
// The program is stopped with SIGTERM once its picture is final.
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "x_start.h"

namespace {

using kilovue::testing::Clock;
using kilovue::testing::MsSince;

// A digest of the window's whole contents, or 0 when they cannot be read
// (the window not drawn yet reads as black, which has a digest of its own).
std::uint64_t ContentsDigest(xcb_connection_t* c, xcb_window_t window, int width, int height) {
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c, cookie, nullptr), &std::free);
    if (!reply) return 0;
    const uint8_t* p = xcb_get_image_data(reply.get());
    const int length = xcb_get_image_data_length(reply.get());
    std::uint64_t digest = 1469598103934665603ull;  // FNV-1a
    for (int i = 0; i < length; ++i) digest = (digest ^ p[i]) * 1099511628211ull;
    return digest | 1;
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
    const kilovue::testing::Started started = kilovue::testing::StartAndWaitForMap(c, argv + 1);
    const pid_t child = started.child;
    const xcb_window_t window = started.window;
    const Clock::time_point start = started.start;
    const double mapped = started.mappedMs;
    double shown = -1;
    if (window != 0) {
        auto geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        const int width = geometry ? geometry->width : 1;
        const int height = geometry ? geometry->height : 1;
        std::free(geometry);
        std::uint64_t last = 0;
        double lastChange = -1;  // when the contents last became what they are
        while (MsSince(start) < 60000) {
            const std::uint64_t digest = ContentsDigest(c, window, width, height);
            const double now = MsSince(start);
            if (digest != last) {
                last = digest;
                lastChange = now;
            } else if (digest != 0 && now - lastChange >= 300) {
                shown = lastChange;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(c);
    std::printf("mapped_ms=%.1f shown_ms=%.1f maxrss_kb=%ld\n", mapped, shown, usage.ru_maxrss);
    return shown < 0 ? 1 : 0;
}
