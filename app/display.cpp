#include "app/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/unique_fd.h"

namespace kilovue {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether a local socket at `address` (a path, or with a leading NUL a name
// in the abstract namespace, `length` bytes of it) accepts a connection.
bool AcceptsConnection(const char* address, std::size_t length) {
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    if (length >= sizeof(socketAddress.sun_path)) return false;
    std::memcpy(socketAddress.sun_path, address, length);
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
    return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&socketAddress), size) == 0;
}

// The display number of a DISPLAY naming a server on this machine by its
// local socket (":0", ":0.1", "unix:0"); -1 for any other form.
int LocalDisplayNumber(const std::string& display) {
    std::string_view rest = display;
    if (rest.rfind("unix:", 0) == 0)
        rest.remove_prefix(5);
    else if (!rest.empty() && rest.front() == ':')
        rest.remove_prefix(1);
    else
        return -1;
    int number = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc() || number < 0) return -1;
    const std::string_view screen(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
    if (!screen.empty() && (screen.front() != '.' || screen.size() == 1 ||
                            screen.find_first_not_of("0123456789", 1) != std::string_view::npos))
        return -1;
    return number;
}

// A local X server answers when its listening socket accepts a connection:
// the kernel refuses one on the socket file of a server that has gone, so a
// stale DISPLAY is told apart as surely as by opening an X connection, for
// a tenth of the time (no setup exchange with the server). Sockets are
// tried where libxcb tries them: the abstract name first, then the file.
// A server that accepts the socket and then refuses the program (its
// access control) is met by Qt's own connection, which then fails the
// start in French too (PlatformStart). Other forms of DISPLAY (a host, a
// path) are left to libxcb, which opens and closes a connection.
bool XServerReachable() {
    const std::string display = Environment("DISPLAY");
    if (display.empty()) return false;
    if (const int number = LocalDisplayNumber(display); number >= 0) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string abstract = std::string(1, '\0') + path;
        return AcceptsConnection(abstract.data(), abstract.size()) ||
               AcceptsConnection(path.data(), path.size());
    }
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
