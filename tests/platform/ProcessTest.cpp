// The process around the component: launch string, executable path and the
// application shell.
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DriveMap.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"

using testsupport::U8;

namespace {

TEST(LaunchString, ArgumentsJoinedAndConverted)
{
    // The arguments after the program name are joined with single blanks, so an empty argument
    // leaves two blanks in a row; the result is converted from UTF-8 to code page 932, and a
    // character with no Shift_JIS form gives no string at all.
    const struct {
        const char* name;
        std::vector<std::string> args;  // UTF-8, after the program name
        std::optional<std::string> expected;
    } cases[] = {
        {"no arguments", {}, ""},
        {"one argument", {"1,2,3,"}, "1,2,3,"},
        {"a path with blanks split by the shell", {"1,2,3,C:\\out", "dir\\a.xml"}, "1,2,3,C:\\out dir\\a.xml"},
        {"empty arguments keep their blanks", {"a", "", "b"}, "a  b"},
        {"converted to code page 932", {U8(u8"1,2,3,C:\\表\\申告.xml")}, "1,2,3,C:\\表\\申告.xml"},
        {"no Shift_JIS form", {U8(u8"1,2,3,C:\\😀.xml")}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // argv[0] is the program name, which the launch string leaves out.
        std::vector<const char*> argv{"TaxBridgeStd"};
        for (const std::string& arg : c.args) {
            argv.push_back(arg.c_str());
        }
        EXPECT_EQ(platform::LaunchStringFromArgs(static_cast<int>(argv.size()), argv.data()), c.expected);
    }
}

TEST(ModuleFileName, IsTheWindowsFormOfTheExecutable)
{
    testsupport::ScopedEnv drives("TAXBRIDGE_DRIVES", nullptr);
    char exe[4096] = {};
    // readlink writes no terminator, so the buffer is zeroed and one byte is kept back for it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string windows = platform::GetModuleFileName();
    ASSERT_FALSE(windows.empty());
    // The last 14 characters are a backslash and the test binary's name, which shows the path is
    // in Windows form.
    EXPECT_EQ(windows.substr(windows.size() - 14), "\\test_platform");
    // HostPathOf maps the Windows form back to the very path that /proc/self/exe names.
    EXPECT_EQ(platform::HostPathOf(windows), std::string(exe));
}

// Counts the calls to the start and exit routines and lets each test choose how start-up ends,
// including a throw of a non-standard type.
class RecordingApp : public platform::WinApp {
public:
    enum class Start { Succeeds, Fails, ThrowsError, ThrowsOther };
    explicit RecordingApp(Start start, bool exitThrows = false) : m_start(start), m_exitThrows(exitThrows) {}

    win32::BOOL InitInstance() override
    {
        ++m_starts;
        switch (m_start) {
        case Start::Succeeds: return win32::TRUE;
        case Start::Fails: return win32::FALSE;
        case Start::ThrowsError: throw std::runtime_error("amount overflow");
        case Start::ThrowsOther: throw 42;
        }
        // Reached only if m_start holds a value outside the four members.
        return win32::FALSE;
    }
    int ExitInstance() override
    {
        ++m_exits;
        if (m_exitThrows) {
            throw std::runtime_error("exit failed");
        }
        // 7 is the value that RunApplication is expected to pass on as its result.
        return 7;
    }

    int m_starts = 0;
    int m_exits = 0;

private:
    Start m_start;
    bool m_exitThrows;
};

TEST(RunApplication, ExitRoutineRunsExactlyOnce)
{
    const struct {
        const char* name;
        RecordingApp::Start start;
    } cases[] = {
        {"start-up succeeds", RecordingApp::Start::Succeeds},
        {"start-up returns FALSE", RecordingApp::Start::Fails},
        {"start-up throws an error", RecordingApp::Start::ThrowsError},
        {"start-up throws something else", RecordingApp::Start::ThrowsOther},
    };
    // Whatever start-up does, including both kinds of throw, RunApplication returns the exit
    // routine's value and calls each routine exactly once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingApp app(c.start);
        EXPECT_EQ(platform::RunApplication(app), 7) << "the exit routine's value";
        EXPECT_EQ(app.m_starts, 1);
        EXPECT_EQ(app.m_exits, 1);
    }
}

TEST(RunApplication, FailingExitRoutineEndsAsFailed)
{
    RecordingApp app(RecordingApp::Start::Succeeds, true);
    // When the exit routine throws, the result is 2, and the routine is still not called a second
    // time.
    EXPECT_EQ(platform::RunApplication(app), 2);
    EXPECT_EQ(app.m_exits, 1);
}

}  // namespace
