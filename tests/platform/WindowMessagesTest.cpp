// Windows of other processes: the launching window and the calls posted to it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "platform/LauncherWindow.h"
#include "platform/Win32.h"
#include "tests/platform/UnprivilegedChild.h"
#include "tests/support/TestSupport.h"

using platform::LauncherWindow;
using platform::WindowCall;
using testsupport::ScopedEnv;

namespace {

// Each test's LauncherWindow creates its socket, named "hwnd-" plus its handle, in a scratch
// runtime folder.
class WindowMessagesTest : public ::testing::Test {
protected:
    testsupport::ScratchDir m_dir;
    ScopedEnv m_runtime{"TAXBRIDGE_RUNTIME_DIR", m_dir.Path()};
};

// The word parameter as the exit notification passes it: 16 bits, sign-extended.
win32::WPARAM WordParameter(std::int16_t value)
{
    // Going through int32 sign-extends the 16-bit value, so 65535 cast to int16 (-1) is still -1
    // after widening, not 65535.
    return static_cast<win32::WPARAM>(static_cast<std::int32_t>(value));
}

TEST_F(WindowMessagesTest, PostedValuesArriveUnchanged)
{
    LauncherWindow window;
    ASSERT_NE(window.Handle(), 0u);
    // A handle above INT32_MAX would turn negative when the launch string is read as signed.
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
    // The receiver reports wParam as a signed 32-bit value, so the word 65535 arrives as -1, while
    // message UINT32_MAX and lParam -5 arrive unchanged.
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
    // Each post produced exactly one call.
    EXPECT_FALSE(window.Receive(50).has_value()) << "nothing more was sent";
}

TEST_F(WindowMessagesTest, ExitSequenceFromAnotherProcessArrivesInOrder)
{
    LauncherWindow window;
    ASSERT_NE(window.Handle(), 0u);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The && chain stops at the first call that fails; the child's exit code says whether all
        // four returned TRUE.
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
        // Calls from another process keep their order; SetForegroundWindow carries zeros, and
        // EnableWindow's flag arrives as wParam.
        EXPECT_EQ(call->wParam, e.wParam);
        EXPECT_EQ(call->lParam, e.lParam);
    }
}

TEST_F(WindowMessagesTest, WindowThatDoesNotExistFailsQuietly)
{
    win32::HWND gone = 0;
    {
        LauncherWindow window;
        // The window is destroyed when the block ends, so its handle, 0 and an arbitrary 12345 all
        // name no window.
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
    // Binding creates the socket file; closing the descriptor leaves that file behind with nobody
    // receiving, as a process that ended without cleaning up would.
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(testsupport::FileExists(path));
    // A socket file named for handle 777 exists, yet neither IsWindow nor PostMessageA treats it
    // as a window.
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
    // A post reaches only the window whose handle it names.
    EXPECT_EQ(win32::PostMessageA(second.Handle(), 1, 2, 3), win32::TRUE);
    EXPECT_FALSE(first.Receive(0).has_value());
    EXPECT_TRUE(second.Receive(1000).has_value());
}

TEST_F(WindowMessagesTest, LongRuntimeFolderStillWorks)
{
    // Longer than a socket address can hold.
    const std::string folder = m_dir / std::string(150, 'r');
    // Even with a runtime folder path this long, the window gets a handle and receives posts, and
    // the missing folder is created with mode 0700.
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
    // Without TAXBRIDGE_RUNTIME_DIR the folder is "taxbridge" under XDG_RUNTIME_DIR; asked with
    // false before it exists, the function returns "", and once a true call has made it, false
    // returns it too.
    ScopedEnv noRuntime("TAXBRIDGE_RUNTIME_DIR", nullptr);
    ScopedEnv xdg("XDG_RUNTIME_DIR", m_dir.Path());
    EXPECT_EQ(platform::WindowRuntimeFolder(false), "") << "not made when only sending";
    EXPECT_EQ(platform::WindowRuntimeFolder(true), m_dir / "taxbridge");
    EXPECT_EQ(platform::WindowRuntimeFolder(false), m_dir / "taxbridge");
}

// A folder made with exactly this mode, whatever the umask.
std::string FolderWithMode(const std::string& path, mode_t mode)
{
    // mkdir is subject to the umask, so chmod afterwards sets the exact mode.
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
    return path;
}

// A folder of another user: as root one given to "nobody", else the root folder.
std::string ForeignFolder(const std::string& path)
{
    // As an ordinary user "/" stands in as another user's folder; as root, a new folder is given
    // to "nobody".
    if (geteuid() != 0) {
        return "/";
    }
    FolderWithMode(path, 0700);
    EXPECT_EQ(chown(path.c_str(), testsupport::kNobody, testsupport::kNobody), 0);
    return path;
}

TEST_F(WindowMessagesTest, RuntimeFolderMustBeTheUsersOwnAndClosedToOthers)
{
    // A folder is usable only if it is a real folder, not a symbolic link even to a private
    // folder, owned by the user and not writable by group or others; 0755 is accepted. When
    // refused, the problem text names the folder and the reason.
    const struct {
        const char* name;
        std::function<std::string(const testsupport::ScratchDir&)> make;
        bool usable;
        const char* why;  // part of the problem when refused
    } cases[] = {
        {"a missing folder is made", [](const auto& d) { return d / "new"; }, true, ""},
        {"a private folder", [](const auto& d) { return FolderWithMode(d / "private", 0700); }, true, ""},
        {"others may read and search", [](const auto& d) { return FolderWithMode(d / "open", 0755); }, true, ""},
        {"the group may write", [](const auto& d) { return FolderWithMode(d / "group", 0770); }, false,
         "written by other users"},
        {"everyone may write", [](const auto& d) { return FolderWithMode(d / "all", 0777); }, false,
         "written by other users"},
        {"everyone may write, sticky like /tmp", [](const auto& d) { return FolderWithMode(d / "sticky", 01777); },
         false, "written by other users"},
        {"another user's folder", [](const auto& d) { return ForeignFolder(d / "foreign"); }, false,
         "belongs to another user"},
        {"a symbolic link to a private folder",
         [](const auto& d) {
             FolderWithMode(d / "target", 0700);
             EXPECT_EQ(symlink((d / "target").c_str(), (d / "link").c_str()), 0);
             return d / "link";
         },
         false, "symbolic link"},
        {"a file", [](const auto& d) { testsupport::WriteFile(d / "file", "x"); return d / "file"; }, false,
         "not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchDir dir;
        const std::string folder = c.make(dir);
        ScopedEnv runtime("TAXBRIDGE_RUNTIME_DIR", folder);
        std::string problem;
        const std::string used = platform::WindowRuntimeFolder(true, &problem);
        // The window is created after the check with the same environment, so its Problem must
        // match the text the check gave.
        LauncherWindow window;
        if (c.usable) {
            EXPECT_EQ(used, folder);
            EXPECT_EQ(problem, "");
            struct stat info {};
            ASSERT_EQ(stat(folder.c_str(), &info), 0);
            // An accepted folder, the newly made one included, has no group or other write bits.
            EXPECT_EQ(info.st_mode & 0022, 0u);
            EXPECT_NE(window.Handle(), 0u) << window.Problem();
            continue;
        }
        EXPECT_EQ(used, "");
        EXPECT_NE(problem.find(folder), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
        EXPECT_EQ(window.Handle(), 0u);
        EXPECT_EQ(window.Problem(), problem) << "the launcher can say why";
    }
}

TEST_F(WindowMessagesTest, FolderUnderXdgRuntimeDirIsCheckedToo)
{
    ScopedEnv noRuntime("TAXBRIDGE_RUNTIME_DIR", nullptr);
    ScopedEnv xdg("XDG_RUNTIME_DIR", m_dir.Path());
    // The folder under XDG_RUNTIME_DIR is checked by the same rules, so this 0777 folder is
    // refused.
    FolderWithMode(m_dir / "taxbridge", 0777);
    std::string problem;
    EXPECT_EQ(platform::WindowRuntimeFolder(true, &problem), "");
    EXPECT_NE(problem.find(m_dir / "taxbridge"), std::string::npos) << problem;
}

TEST_F(WindowMessagesTest, NothingIsSentIntoAFolderOthersCanWrite)
{
    LauncherWindow window;
    ASSERT_NE(window.Handle(), 0u);
    // The folder is checked on every send, not only at creation: while it is 0777 nothing is
    // delivered, and once it is private again posts work.
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0777), 0);
    EXPECT_EQ(win32::IsWindow(window.Handle()), win32::FALSE);
    EXPECT_EQ(win32::PostMessageA(window.Handle(), 0x8001, 1, 0), win32::FALSE);
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0700), 0);
    EXPECT_FALSE(window.Receive(50).has_value());
    EXPECT_EQ(win32::PostMessageA(window.Handle(), 0x8001, 1, 0), win32::TRUE) << "a private folder again";
    EXPECT_TRUE(window.Receive(2000).has_value());
}

TEST_F(WindowMessagesTest, SocketIsClosedToOtherUsersWhateverTheUmask)
{
    // The socket is created under umask 0 and the old umask restored at once; the socket must
    // still have no group or other bits.
    const mode_t saved = umask(0);
    LauncherWindow window;
    umask(saved);
    ASSERT_NE(window.Handle(), 0u);
    struct stat info {};
    // lstat examines the socket file itself and does not follow a link.
    ASSERT_EQ(lstat((m_dir / ("hwnd-" + std::to_string(window.Handle()))).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(WindowMessagesTest, DatagramOfAnotherUserIsIgnored)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can send as another user";
    }
    LauncherWindow window;
    ASSERT_NE(window.Handle(), 0u);
    const std::string path = m_dir / ("hwnd-" + std::to_string(window.Handle()));
    // Connected while privileged, sent as "nobody": the credentials are the sender's.
    int fd = -1;
    const int exitCode = testsupport::RunUnprivileged(
        [&] {
            const char datagram[] = "PostMessageA 32769 1 0";
            return send(fd, datagram, sizeof datagram - 1, 0) == static_cast<ssize_t>(sizeof datagram - 1) ? 0 : 1;
        },
        [&] {
            fd = socket(AF_UNIX, SOCK_DGRAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                // Exit code 2 marks a failed connect, apart from body's 0 or 1.
                _exit(2);
            }
        });
    ASSERT_EQ(exitCode, 0) << "the datagram was sent";
    // The datagram was sent as "nobody", so the window discards it even though the socket was
    // connected while privileged.
    EXPECT_FALSE(window.Receive(200).has_value()) << "a result posted by another user is no result";
    EXPECT_EQ(win32::PostMessageA(window.Handle(), 0x8001, 7, 0), win32::TRUE);
    const auto call = window.Receive(2000);
    ASSERT_TRUE(call.has_value());
    // wParam 7 arriving shows the discarded datagram did not disturb later calls from the window's
    // own user.
    EXPECT_EQ(call->wParam, 7) << "the window still takes its own user's calls";
}

}  // namespace
