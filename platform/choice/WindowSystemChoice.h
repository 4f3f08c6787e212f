// Which window system a run uses: TAXBRIDGE_UI ("qt" or "memory"; unset: qt
// when a display is set), with the memory window system whenever real
// windows cannot be shown. It stands above both window systems, and the
// executables set it at start (platform::SetWindowSystemChoice).
#pragma once

#include <memory>

#include "platform/WindowSystem.h"

namespace platform {

// The window system the environment chooses, made now. A choice of Qt that
// cannot be kept (a build without Qt, a display that cannot be reached)
// gives the memory window system and a note on standard error, never a
// process that ends before it can tell its launcher.
std::unique_ptr<WindowSystem> MakeWindowSystemForEnvironment();
// Whether the environment chooses the memory window system (which tells the
// terminal what it shows); quiet, and nothing is made.
bool EnvironmentChoosesConsole();
// Makes the two above the process's choice (CurrentWindowSystem,
// ConsoleSpeaks).
void ChooseWindowSystemFromEnvironment();

}  // namespace platform
