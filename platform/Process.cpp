/*
 * Finds the running executable's path in Windows form, joins the command-line arguments into a
 * code page 932 launch string, makes relative host paths in environment variables absolute, and
 * runs the application shell. RunApplication keeps the application in a function-local static and
 * installs TerminateAfterFatalError, so std::terminate and ReportFatalError both reach
 * OnFatalError while it runs. An atomic flag makes that report happen at most once in the
 * process's life. A scoped guard puts back the earlier terminate handler and clears the
 * application on every way out of RunApplication.
 */
#include "platform/Process.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/Cp932.h"
#include "platform/DriveMap.h"

namespace platform {

std::string GetModuleFileName()
{
    std::string path(4096, '\0');
    // readlink writes no terminating zero and cuts a long target silently, so a result that fills
    // the whole buffer is treated as a failure, like an error (n <= 0).
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) {
        return std::string();
    }
    path.resize(static_cast<std::size_t>(n));
    return WindowsPathOf(path).value_or(std::string());
}

std::optional<std::string> LaunchStringFromArgs(int argc, const char* const* argv)
{
    std::string joined;
    // Starts at 1 to skip the program name; the arguments "a" and "b c" give "a b c", so argument
    // boundaries are not kept.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            joined += ' ';
        }
        joined += argv[i];
    }
    return cp932::FromUtf8(joined);
}

void AnchorEnvironmentPaths(std::initializer_list<const char*> names)
{
    char current[PATH_MAX];
    // When the current directory cannot be found, every variable is left as it was.
    if (getcwd(current, sizeof current) == nullptr) {
        return;
    }
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // Only relative values change: with current directory /home/u/work, "data/ledger.db"
        // becomes "/home/u/work/data/ledger.db".
        if (value == nullptr || value[0] == '\0' || value[0] == '/') {
            continue;
        }
        const std::string absolute = std::string(current) + "/" + value;
        setenv(name, absolute.c_str(), 1);
    }
}

namespace {

WinApp*& RunningApp()
{
    static WinApp* app = nullptr;
    return app;
}

std::terminate_handler& PreviousTerminate()
{
    static std::terminate_handler handler = nullptr;
    return handler;
}

void TerminateAfterFatalError()
{
    std::fprintf(stderr, "the program ends abnormally (std::terminate)\n");
    ReportFatalError();
    if (PreviousTerminate() != nullptr) {
        PreviousTerminate()();
    }
    // Reached when there is no earlier handler or when it returns, so the process always ends
    // here.
    std::abort();
}

}  // namespace

void ReportFatalError()
{
    static std::atomic<bool> reported{false};
    WinApp* app = RunningApp();
    // exchange lets only the first caller through, even when std::terminate follows an earlier
    // ReportFatalError; the flag is never reset, so a later RunApplication gets no second report.
    if (app != nullptr && !reported.exchange(true)) {
        try {
            app->OnFatalError();
        } catch (...) {
            // The process ends anyway; nothing more can be done.
        }
    }
}

int RunApplication(WinApp& app)
{
    RunningApp() = &app;
    // The earlier handler is saved so that TerminateAfterFatalError can chain to it and Restore
    // can reinstall it.
    PreviousTerminate() = std::set_terminate(TerminateAfterFatalError);
    struct Restore {
        ~Restore()
        {
            std::set_terminate(PreviousTerminate());
            RunningApp() = nullptr;
        }
    } restore;
    try {
        // The BOOL result is ignored; ExitInstance runs whatever InitInstance returned or threw.
        app.InitInstance();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "start-up routine ended by an error: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "start-up routine ended by an unknown error\n");
    }
    try {
        return app.ExitInstance();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "exit routine ended by an error: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "exit routine ended by an unknown error\n");
    }
    return 2;  // the result code of a failed run
}

}  // namespace platform
