// The process's window system: installed explicitly, or chosen on first use
// by TAXBRIDGE_UI ("qt" or "memory"; unset: qt when a display is set).
#include "platform/WindowSystem.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/memory/MemoryWindowSystem.h"

namespace platform {

#if defined(TAXBRIDGE_HAVE_QT)
// platform/qt/: real windows.
std::unique_ptr<WindowSystem> CreateQtWindowSystem();
namespace qt {
bool X11DisplayAccepts(const std::string& display);
void ReleaseX11Probe();
}
#endif

namespace {

std::unique_ptr<WindowSystem>& Installed()
{
    static std::unique_ptr<WindowSystem> windowSystem;
    return windowSystem;
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool WantsQt(bool quiet = false)
{
    const char* choice = std::getenv("TAXBRIDGE_UI");
    if (choice != nullptr && *choice != '\0') {
        if (std::strcmp(choice, "qt") == 0) {
            return true;
        }
        if (std::strcmp(choice, "memory") != 0 && !quiet) {
            std::fprintf(stderr, "TaxBridge: TAXBRIDGE_UI=%s is neither qt nor memory; using memory.\n", choice);
        }
        return false;
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

#if defined(TAXBRIDGE_HAVE_QT)
// True when a local socket at the path accepts a connection.
bool SocketAnswers(const std::string& path)
{
    sockaddr_un address{};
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

// Whether Qt can show windows. Qt ends the process when it cannot reach its
// display, which would leave the launching window disabled and unnotified,
// so a local display that does not answer, or refuses this process, is
// found out first. Displays on other hosts and platforms chosen through
// QT_QPA_PLATFORM (offscreen, for instance) are left to Qt.
bool DisplayReachable()
{
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    if (platformName != nullptr && *platformName != '\0' && std::strncmp(platformName, "xcb", 3) != 0 &&
        std::strncmp(platformName, "wayland", 7) != 0) {
        return true;
    }
    if (IsSet("WAYLAND_DISPLAY")) {
        std::string path = std::getenv("WAYLAND_DISPLAY");
        if (path[0] != '/' && IsSet("XDG_RUNTIME_DIR")) {
            path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + path;
        }
        if (SocketAnswers(path)) {
            return true;
        }
    }
    if (!IsSet("DISPLAY")) {
        return false;
    }
    const std::string display = std::getenv("DISPLAY");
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
    return qt::X11DisplayAccepts(display);
}
#endif

std::unique_ptr<WindowSystem> CreateChosenWindowSystem()
{
    if (WantsQt()) {
#if defined(TAXBRIDGE_HAVE_QT)
        if (DisplayReachable()) {
            std::unique_ptr<WindowSystem> windowSystem = CreateQtWindowSystem();
            qt::ReleaseX11Probe();  // Qt holds its own connection now
            return windowSystem;
        }
        qt::ReleaseX11Probe();
        std::fprintf(stderr, "TaxBridge: the display cannot be reached; using the memory window system.\n");
#else
        std::fprintf(stderr, "TaxBridge: this build has no Qt window system; using the memory window system.\n");
#endif
    }
    return std::make_unique<MemoryWindowSystem>();
}

}  // namespace

WindowSystem& CurrentWindowSystem()
{
    std::unique_ptr<WindowSystem>& windowSystem = Installed();
    if (!windowSystem) {
        windowSystem = CreateChosenWindowSystem();
    }
    return *windowSystem;
}

bool ConsoleSpeaks()
{
    const std::unique_ptr<WindowSystem>& windowSystem = Installed();
    return windowSystem ? windowSystem->SpeaksOnConsole() : !WantsQt(true);
}

std::unique_ptr<WindowSystem> InstallWindowSystem(std::unique_ptr<WindowSystem> windowSystem)
{
    std::unique_ptr<WindowSystem> previous = std::move(Installed());
    Installed() = std::move(windowSystem);
    return previous;
}

}  // namespace platform
