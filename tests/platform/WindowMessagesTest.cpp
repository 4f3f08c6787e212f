// Windows of other processes: the launching window and the calls posted to it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/LauncherWindow.h"
#include "platform/Win32.h"
#include "tests/support/TestSupport.h"

using platform::LauncherWindow;
using platform::WindowCall;
using testsupport::ScopedEnv;

namespace {

class WindowMessagesTest : public ::testing::Test {
protected:
    testsupport::ScratchDir m_dir;
    ScopedEnv m_runtime{"TAXBRIDGE_RUNTIME_DIR", m_dir.Path()};
};

// The word parameter as the exit notification passes it: 16 bits, sign-extended.
win32::WPARAM WordParameter(std::int16_t value)
{
    return static_cast<win32::WPARAM>(static_cast<std::int32_t>(value));
}

TEST_F(WindowMessagesTest, PostedValuesArriveUnchanged)
{
    LauncherWindow window;
    ASSERT_NE(window.Handle(), 0u);
    EXPECT_LE(window.Handle(), static_cast<win32::HWND>(INT32_MAX)) << "the launch string reads it as signed";
    EXPECT_EQ(win32::IsWindow(window.Handle()), win32::TRUE);
    const struct {
        const char* name;
        win32::UINT message;
        win32::WPARAM wParam;
        win32::LPARAM lParam;
        std::int32_t expectedWParam;
    } cases[] = {
        {"function 65535 arrives as -1", 0x8001, WordParameter(static_cast<std::int16_t>(65535)), 0, -1},
        {"largest positive word", 0x8001, WordParameter(32767), 2, 32767},
        {"negative word", 0x0400, WordParameter(-32768), 1, -32768},
        {"largest message number", UINT32_MAX, 1, -5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win32::PostMessageA(window.Handle(), c.message, c.wParam, c.lParam), win32::TRUE);
        const auto call = window.Receive(2000);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->call, "PostMessageA");
        EXPECT_EQ(call->message, c.message);
        EXPECT_EQ(call->wParam, c.expectedWParam);
        EXPECT_EQ(call->lParam, c.lParam);
    }
    EXPECT_FALSE(window.Receive(50).has_value()) << "nothing more was sent";
}

TEST_F(WindowMessagesTest, ExitSequenceFromAnotherProcessArrivesInOrder)
{
    LauncherWindow window;
    ASSERT_NE(window.Handle(), 0u);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool ok = win32::SetForegroundWindow(window.Handle()) && win32::EnableWindow(window.Handle(), win32::TRUE) &&
                        win32::PostMessageA(window.Handle(), 0x8001, WordParameter(1), 2) &&
                        win32::EnableWindow(window.Handle(), win32::FALSE);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const struct {
        const char* call;
        win32::UINT message;
        std::int32_t wParam;
        std::int32_t lParam;
    } expected[] = {
        {"SetForegroundWindow", 0, 0, 0},
        {"EnableWindow", 0, 1, 0},
        {"PostMessageA", 0x8001, 1, 2},
        {"EnableWindow", 0, 0, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.call);
        const auto call = window.Receive(2000);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->call, e.call);
        EXPECT_EQ(call->message, e.message);
        EXPECT_EQ(call->wParam, e.wParam);
        EXPECT_EQ(call->lParam, e.lParam);
    }
}

TEST_F(WindowMessagesTest, WindowThatDoesNotExistFailsQuietly)
{
    win32::HWND gone = 0;
    {
        LauncherWindow window;
        gone = window.Handle();
    }
    EXPECT_FALSE(testsupport::FileExists(m_dir / ("hwnd-" + std::to_string(gone)))) << "the socket is removed";
    for (const win32::HWND handle : {gone, static_cast<win32::HWND>(0), static_cast<win32::HWND>(12345)}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(win32::IsWindow(handle), win32::FALSE);
        EXPECT_EQ(win32::PostMessageA(handle, 0x8001, 1, 0), win32::FALSE);
        EXPECT_EQ(win32::EnableWindow(handle, win32::TRUE), win32::FALSE);
        EXPECT_EQ(win32::SetForegroundWindow(handle), win32::FALSE);
    }
}

TEST_F(WindowMessagesTest, SocketLeftByAnEndedProcessIsNoWindow)
{
    // A socket file nobody listens on any more.
    const std::string path = m_dir / "hwnd-777";
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(testsupport::FileExists(path));
    EXPECT_EQ(win32::IsWindow(777), win32::FALSE);
    EXPECT_EQ(win32::PostMessageA(777, 0x8001, 1, 0), win32::FALSE);
}

TEST_F(WindowMessagesTest, WindowsHaveTheirOwnHandles)
{
    LauncherWindow first;
    LauncherWindow second;
    ASSERT_NE(first.Handle(), 0u);
    ASSERT_NE(second.Handle(), 0u);
    EXPECT_NE(first.Handle(), second.Handle());
    EXPECT_EQ(win32::PostMessageA(second.Handle(), 1, 2, 3), win32::TRUE);
    EXPECT_FALSE(first.Receive(0).has_value());
    EXPECT_TRUE(second.Receive(1000).has_value());
}

TEST_F(WindowMessagesTest, LongRuntimeFolderStillWorks)
{
    // Longer than a socket address can hold.
    const std::string folder = m_dir / std::string(150, 'r');
    ScopedEnv runtime("TAXBRIDGE_RUNTIME_DIR", folder);
    LauncherWindow window;
    ASSERT_NE(window.Handle(), 0u);
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0) << "the folder is created";
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(win32::PostMessageA(window.Handle(), 0x8001, 1, 0), win32::TRUE);
    const auto call = window.Receive(2000);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->message, 0x8001u);
}

TEST_F(WindowMessagesTest, RuntimeFolderDefaults)
{
    ScopedEnv noRuntime("TAXBRIDGE_RUNTIME_DIR", nullptr);
    ScopedEnv xdg("XDG_RUNTIME_DIR", m_dir.Path());
    EXPECT_EQ(platform::WindowRuntimeFolder(false), "") << "not made when only sending";
    EXPECT_EQ(platform::WindowRuntimeFolder(true), m_dir / "taxbridge");
    EXPECT_EQ(platform::WindowRuntimeFolder(false), m_dir / "taxbridge");
}

}  // namespace
