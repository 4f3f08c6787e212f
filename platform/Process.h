// The process around the component: its executable, its launch string and
// the application shell that runs the start-up and exit routines.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/Win32.h"

namespace platform {

// Full path of the running executable in Windows form (from /proc/self/exe);
// empty when the drive map does not cover it.
std::string GetModuleFileName();

// The launch string: the command-line arguments after the program name,
// joined by single blanks, converted to code page 932; nullopt when an
// argument has no Shift_JIS form.
std::optional<std::string> LaunchStringFromArgs(int argc, const char* const* argv);

// Makes the host paths in the named environment variables absolute against
// the current directory, so that they keep naming the same files after the
// program changes its current directory. Unset or empty variables stay.
void AnchorEnvironmentPaths(std::initializer_list<const char*> names);

// The application object in the manner of MFC's CWinApp: the start-up
// routine runs the whole program, the exit routine runs exactly once after
// it, whatever the start-up routine returned or raised.
class WinApp {
public:
    virtual ~WinApp() = default;
    virtual win32::BOOL InitInstance() = 0;
    // Returns the process exit code.
    virtual int ExitInstance() = 0;
    // Runs when the process is about to end abnormally (a library's fatal
    // error, std::terminate), before the exit routine could: the last chance
    // to tell whoever waits for the process. At most once.
    virtual void OnFatalError() {}
};

// Runs InitInstance, then ExitInstance exactly once; returns the exit code.
// An exception that escapes InitInstance is reported on stderr and still
// leads to ExitInstance; one that escapes ExitInstance is reported and the
// exit code is 2 (failed).
// While it runs, std::terminate and ReportFatalError call the application's
// OnFatalError.
int RunApplication(WinApp& app);

// Called by code that is about to end the process abnormally (Qt's fatal
// messages): runs the running application's OnFatalError once.
void ReportFatalError();

}  // namespace platform
