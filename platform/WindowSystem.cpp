// The process's window system: installed explicitly, or made on first use
// by the choice the executable set at start.
#include "platform/WindowSystem.h"

#include <stdexcept>

namespace platform {

namespace {

// Function-local statics hold the installed window system and the choice, so both exist before
// first use whatever the order of static initialisation.
std::unique_ptr<WindowSystem>& Installed()
{
    static std::unique_ptr<WindowSystem> windowSystem;
    return windowSystem;
}

WindowSystemChoice& Choice()
{
    static WindowSystemChoice choice;
    return choice;
}

}  // namespace

void SetWindowSystemChoice(const WindowSystemChoice& choice)
{
    Choice() = choice;
}

WindowSystem& CurrentWindowSystem()
{
    std::unique_ptr<WindowSystem>& windowSystem = Installed();
    if (!windowSystem) {
        if (Choice().make == nullptr) {
            throw std::logic_error("no window system is installed and none was chosen at start");
        }
        // The window system made here is kept in the installed slot, so later calls return the
        // same one and ConsoleSpeaks then asks it rather than the choice.
        windowSystem = Choice().make();
    }
    return *windowSystem;
}

bool ConsoleSpeaks()
{
    const std::unique_ptr<WindowSystem>& windowSystem = Installed();
    if (windowSystem) {
        return windowSystem->SpeaksOnConsole();
    }
    return Choice().speaksOnConsole != nullptr && Choice().speaksOnConsole();
}

std::unique_ptr<WindowSystem> InstallWindowSystem(std::unique_ptr<WindowSystem> windowSystem)
{
    // The previous one, possibly null, goes back to the caller, who must keep it alive while
    // references from earlier CurrentWindowSystem calls are still in use.
    std::unique_ptr<WindowSystem> previous = std::move(Installed());
    Installed() = std::move(windowSystem);
    return previous;
}

}  // namespace platform
