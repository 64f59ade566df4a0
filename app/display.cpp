#include "app/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/unique_fd.h"

namespace kilovue {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool XServerReachable() {
    if (Environment("DISPLAY").empty()) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (connection) xcb_disconnect(connection);
    return ok;
}

bool WaylandReachable() {
    std::string name = Environment("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    const std::string path =
        name.front() == '/' ? name : Environment("XDG_RUNTIME_DIR") + "/" + name;
    if (name.front() != '/' && Environment("XDG_RUNTIME_DIR").empty()) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// The platform names of a platform list ("wayland;xcb", "xcb:option=…"),
// without their options.
std::vector<std::string> PlatformNames(const std::string& value) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        const std::string item = value.substr(start, end - start);
        if (!item.empty()) names.push_back(item.substr(0, item.find(':')));
        start = end + 1;
    }
    return names;
}

// The platform the user named: the last -platform argument (Qt reads them
// all and keeps the last), else QT_QPA_PLATFORM; empty when none.
std::string NamedPlatform(int argc, const char* const* argv) {
    std::string named;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            named = argv[++i];
    return named.empty() ? Environment("QT_QPA_PLATFORM") : named;
}

bool Reachable(const std::string& name) {
    if (name == "xcb") return XServerReachable();
    if (name.rfind("wayland", 0) == 0) return WaylandReachable();
    return true;  // offscreen, vnc, eglfs ...: no display server to reach
}

}  // namespace

DisplayChoice ChooseDisplay(int argc, const char* const* argv) {
    const std::string named = NamedPlatform(argc, argv);
    if (!named.empty()) {
        const std::vector<std::string> names = PlatformNames(named);
        return {std::any_of(names.begin(), names.end(), Reachable), ""};
    }
    // Qt on its own would take Wayland wherever WAYLAND_DISPLAY is set and
    // its Wayland plugin happens to be installed. Under X11, the windows
    // stand where they are put, the title bar is the window manager's and
    // the pointer is known outside the windows, so an X server wins.
    if (XServerReachable()) return {true, "xcb"};
    if (WaylandReachable()) return {true, "wayland"};
    return {false, ""};
}

std::string NoDisplayMessage() {
    return "Kilovue : impossible d'ouvrir l'affichage graphique. Lancez le programme depuis "
           "une session de bureau (variable DISPLAY ou WAYLAND_DISPLAY).";
}

}  // namespace kilovue
