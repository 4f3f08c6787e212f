// Windows of other processes, as the launching application has them.
//
// A window handle is a number; the window exists while a Unix datagram
// socket named "hwnd-<number>" is bound in the runtime folder. PostMessageA,
// EnableWindow and SetForegroundWindow (Win32.h) each send one datagram of
// ASCII text to it, four fields separated by single blanks:
//   <call> <message> <wParam> <lParam>
// message is unsigned decimal, wParam and lParam signed 32-bit decimal:
//   "PostMessageA 32769 -1 0"      the message, its word and long parameter
//   "EnableWindow 0 1 0"           wParam is the enable flag (1 or 0)
//   "SetForegroundWindow 0 0 0"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Win32.h"

namespace platform {

// The folder of the window sockets: TAXBRIDGE_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/taxbridge, else /tmp/taxbridge-<uid>. With create, a
// missing folder is made (mode 0700). Wherever it comes from, the folder must
// be a directory of this user, not a symbolic link, that neither the group
// nor others can write to; otherwise the result is empty and *problem (when
// given) says why, naming the folder. No window lives in, and no call is
// sent into, a folder that fails.
std::string WindowRuntimeFolder(bool create, std::string* problem = nullptr);

// One call received by a launching window.
struct WindowCall {
    std::string call;           // "PostMessageA", "EnableWindow", "SetForegroundWindow"
    win32::UINT message = 0;
    std::int32_t wParam = 0;    // already sign-extended by the caller
    std::int32_t lParam = 0;
};

// The launching side: a window of this process that other processes can
// post to. The socket goes away with the object.
class LauncherWindow {
public:
    // Binds a socket for a fresh handle number (1 to 2^31-1); Handle() is 0
    // when no socket could be made, and Problem() then says why. Only this
    // user can connect to the socket.
    LauncherWindow();
    ~LauncherWindow();
    LauncherWindow(const LauncherWindow&) = delete;
    LauncherWindow& operator=(const LauncherWindow&) = delete;

    win32::HWND Handle() const { return m_hWnd; }
    // Why there is no window (empty while there is one).
    const std::string& Problem() const { return m_problem; }
    // The next call, waiting up to timeoutMilliseconds (0: only what has
    // arrived, negative: without limit); nullopt when none came in time.
    // Datagrams that are not in the format above, or that another user
    // sent, are skipped.
    std::optional<WindowCall> Receive(int timeoutMilliseconds);

private:
    win32::HWND m_hWnd = 0;
    int m_fd = -1;
    std::string m_socketPath;
    std::string m_problem;
};

}  // namespace platform
