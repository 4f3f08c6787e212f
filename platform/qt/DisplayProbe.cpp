/*
 * Decides from the environment whether Qt will find a display. A QT_QPA_PLATFORM other than X11 or
 * Wayland passes at once, and so does a remote X display. A Wayland socket must accept a
 * connection, and a local X display is asked through X11DisplayAccepts. Only variables are read
 * and short-lived sockets opened; none of it touches Qt.
 */
#include "platform/qt/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/X11Probe.h"

namespace platform::qt {

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// True when a local socket at the path accepts a connection.
bool SocketAnswers(const std::string& path)
{
    sockaddr_un address{};
    // The address was zeroed, so a path shorter than sun_path keeps a terminating null. A longer
    // path is refused rather than cut.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

}  // namespace

bool DisplayReachable()
{
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    // Only the first letters are compared, so names such as "xcb:..." or "wayland-egl" still count
    // as X11 and Wayland.
    if (platformName != nullptr && *platformName != '\0' && std::strncmp(platformName, "xcb", 3) != 0 &&
        std::strncmp(platformName, "wayland", 7) != 0) {
        return true;
    }
    if (IsSet("WAYLAND_DISPLAY")) {
        std::string path = std::getenv("WAYLAND_DISPLAY");
        // A relative name, such as wayland-0, is looked up in XDG_RUNTIME_DIR. Without that
        // variable the name is tried as it stands.
        if (path[0] != '/' && IsSet("XDG_RUNTIME_DIR")) {
            path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + path;
        }
        // A Wayland socket that does not answer falls through to the X display check.
        if (SocketAnswers(path)) {
            return true;
        }
    }
    if (!IsSet("DISPLAY")) {
        return false;
    }
    const std::string display = std::getenv("DISPLAY");
    // The display number follows the last colon, as in ":0.0" or "unix:1". An empty host or "unix"
    // means a local server.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix") {
        return true;
    }
    // A local server answers quickly either way; one that is there but
    // refuses this process (no authorization cookie) would end it in Qt.
    return X11DisplayAccepts(display);
}

}  // namespace platform::qt
