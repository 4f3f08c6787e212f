/*
 * Builds the window-system choice from the environment: WantsQt reads TAXBRIDGE_UI, or the display
 * variables when it is unset, and MakeWindowSystemForEnvironment falls back to the memory window
 * system whenever Qt is not built in or the display cannot be reached.
 * ChooseWindowSystemFromEnvironment registers both functions so that the window system is made on
 * first use.
 */
#include "platform/choice/WindowSystemChoice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/memory/MemoryWindowSystem.h"

#if defined(TAXBRIDGE_HAVE_QT)
#include "platform/qt/DisplayProbe.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/X11Probe.h"
#endif

namespace platform {

namespace {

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
        // Any other value also means memory; the note is skipped when quiet, so
        // EnvironmentChoosesConsole can ask without printing it a second time.
        if (std::strcmp(choice, "memory") != 0 && !quiet) {
            std::fprintf(stderr, "TaxBridge: TAXBRIDGE_UI=%s is neither qt nor memory; using memory.\n", choice);
        }
        return false;
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace

std::unique_ptr<WindowSystem> MakeWindowSystemForEnvironment()
{
    if (WantsQt()) {
#if defined(TAXBRIDGE_HAVE_QT)
        if (qt::DisplayReachable()) {
            std::unique_ptr<WindowSystem> windowSystem = std::make_unique<qt::QtWindowSystem>();
            qt::ReleaseX11Probe();  // Qt holds its own connection now
            return windowSystem;
        }
        // The probe is released on the failure path too, before falling back.
        qt::ReleaseX11Probe();
        std::fprintf(stderr, "TaxBridge: the display cannot be reached; using the memory window system.\n");
#else
        std::fprintf(stderr, "TaxBridge: this build has no Qt window system; using the memory window system.\n");
#endif
    }
    return std::make_unique<MemoryWindowSystem>();
}

bool EnvironmentChoosesConsole()
{
    // Reads only the variables and never probes the display, so nothing is made.
    return !WantsQt(true);
}

void ChooseWindowSystemFromEnvironment()
{
    SetWindowSystemChoice({MakeWindowSystemForEnvironment, EnvironmentChoosesConsole});
}

}  // namespace platform
