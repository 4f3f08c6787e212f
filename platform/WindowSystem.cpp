// The process's window system: installed explicitly, or chosen on first use
// by TAXBRIDGE_UI ("qt" or "memory"; unset: qt when a display is set).
#include "platform/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/memory/MemoryWindowSystem.h"

namespace platform {

#if defined(TAXBRIDGE_HAVE_QT)
// platform/qt/: real windows.
std::unique_ptr<WindowSystem> CreateQtWindowSystem();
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

bool WantsQt()
{
    const char* choice = std::getenv("TAXBRIDGE_UI");
    if (choice != nullptr && *choice != '\0') {
        if (std::strcmp(choice, "qt") == 0) {
            return true;
        }
        if (std::strcmp(choice, "memory") != 0) {
            std::fprintf(stderr, "TaxBridge: TAXBRIDGE_UI=%s is neither qt nor memory; using memory.\n", choice);
        }
        return false;
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

std::unique_ptr<WindowSystem> CreateChosenWindowSystem()
{
    if (WantsQt()) {
#if defined(TAXBRIDGE_HAVE_QT)
        return CreateQtWindowSystem();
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

std::unique_ptr<WindowSystem> InstallWindowSystem(std::unique_ptr<WindowSystem> windowSystem)
{
    std::unique_ptr<WindowSystem> previous = std::move(Installed());
    Installed() = std::move(windowSystem);
    return previous;
}

}  // namespace platform
