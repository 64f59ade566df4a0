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

// The platform names of QT_QPA_PLATFORM ("wayland;xcb", "xcb:option=…"),
// without their options. Unset, Qt on this system starts xcb, or wayland
// first in a Wayland session.
std::vector<std::string> PlatformNames() {
    std::vector<std::string> names;
    const std::string value = Environment("QT_QPA_PLATFORM");
    if (value.empty()) {
        if (Environment("XDG_SESSION_TYPE") == "wayland") names.emplace_back("wayland");
        names.emplace_back("xcb");
        return names;
    }
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        const std::string item = value.substr(start, end - start);
        if (!item.empty()) names.push_back(item.substr(0, item.find(':')));
        start = end + 1;
    }
    return names;
}

}  // namespace

bool DisplayAvailable() {
    for (const std::string& name : PlatformNames()) {
        if (name == "xcb") {
            if (XServerReachable()) return true;
        } else if (name.rfind("wayland", 0) == 0) {
            if (WaylandReachable()) return true;
        } else {
            return true;  // offscreen, vnc, eglfs ...: no display server to reach
        }
    }
    return false;
}

std::string NoDisplayMessage() {
    return "Kilovue : impossible d'ouvrir l'affichage graphique. Lancez le programme depuis "
           "une session de bureau (variable DISPLAY ou WAYLAND_DISPLAY).";
}

}  // namespace kilovue
