// Starts a program on the X display of $DISPLAY and writes the first
// complete picture of its first top-level window as a binary PPM (RGB).
//
// "Complete" is the start-up benchmark's "shown" (bench/startup_probe.cpp):
// the window's whole contents are read again and again from its map on,
// and the picture kept is the first reading that then stays the same for
// 300 ms, shorter than a text cursor's half blink; a window drawn in parts
// is therefore caught once every part is there. The program is stopped
// with SIGTERM afterwards.
// Needs an X server without a window manager (the window is then a direct
// child of the root window) at depth 24.
//
// usage: first_paint <out.ppm> <program> [arguments...]
// Status 0 when the picture was written; 1 when no window was mapped or its
// contents never settled within 60 s; 2 on a usage or display error.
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
#include <vector>

#include "x_start.h"

namespace {

using kilovue::testing::Clock;
using kilovue::testing::MsSince;
using Reply = std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)>;

// The window's contents as 32-bit pixels (B, G, R, pad), or empty.
std::vector<std::uint8_t> Contents(xcb_connection_t* c, xcb_window_t window, int width,
                                   int height) {
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u);
    Reply reply(xcb_get_image_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->depth != 24) return {};
    const uint8_t* p = xcb_get_image_data(reply.get());
    const int length = xcb_get_image_data_length(reply.get());
    if (length != 4 * width * height) return {};
    return std::vector<std::uint8_t>(p, p + length);
}

bool WritePpm(const char* path, const std::vector<std::uint8_t>& bgrx, int width, int height) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(3 * width * height));
    for (std::size_t i = 0; i + 3 < bgrx.size(); i += 4) {
        rgb.push_back(bgrx[i + 2]);
        rgb.push_back(bgrx[i + 1]);
        rgb.push_back(bgrx[i]);
    }
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.ppm> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first_paint: cannot open the display\n");
        return 2;
    }
    const kilovue::testing::Started started = kilovue::testing::StartAndWaitForMap(c, argv + 2);
    const pid_t child = started.child;
    const xcb_window_t window = started.window;
    const Clock::time_point start = started.start;
    int status = 1;
    if (window != 0) {
        auto geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        const int width = geometry ? geometry->width : 1;
        const int height = geometry ? geometry->height : 1;
        std::free(geometry);
        std::vector<std::uint8_t> last;
        double lastChange = -1;
        while (MsSince(start) < 60000) {
            std::vector<std::uint8_t> now = Contents(c, window, width, height);
            const double at = MsSince(start);
            if (now != last) {
                last = std::move(now);
                lastChange = at;
            } else if (!now.empty() && at - lastChange >= 300) {
                status = WritePpm(argv[1], last, width, height) ? 0 : 2;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    kill(child, SIGTERM);
    int childStatus = 0;
    waitpid(child, &childStatus, 0);
    xcb_disconnect(c);
    if (status == 1) std::fprintf(stderr, "first_paint: no settled picture\n");
    return status;
}
