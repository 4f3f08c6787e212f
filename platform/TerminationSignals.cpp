#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/LauncherWindow.h"

namespace platform {

namespace {

enum State : int {
    kArmed,          // nothing sent yet: a signal sends the failure notice
    kRunNotifying,   // the run is sending its own notification
    kHandlerEnding,  // a handler is sending the failure notice and ends the process
    kNotified,       // the notification went out
};

std::atomic<int> g_state{kArmed};
std::atomic<int> g_exitCode{2};

char g_temporaryFile[PATH_MAX];
std::atomic<bool> g_temporaryFileSet{false};

// Everything the handler sends, in buffers it only reads. Two slots: a new
// notice is written into the slot the handler does not use, then published.
struct PreparedNotice {
    int exitCode = 2;
    int socketFd = -1;
    int folderFd = -1;  // keeps a long socket path reachable through /proc
    sockaddr_un address {};
    int datagramCount = 0;
    char datagrams[4][96] {};
    std::size_t datagramLengths[4] {};
    char transcriptPath[PATH_MAX] {};
    char transcriptLines[4096] {};
    std::size_t transcriptLength = 0;
};

PreparedNotice g_notices[2];
std::atomic<int> g_current{-1};

void RemoveTemporaryFile()
{
    if (g_temporaryFileSet.load()) {
        unlink(g_temporaryFile);
    }
}

// Sends the notice; returns the exit code it carries.
int SendPreparedNotice()
{
    const int current = g_current.load();
    if (current < 0) {
        return 2;
    }
    const PreparedNotice& notice = g_notices[current];
    for (int i = 0; i < notice.datagramCount && notice.socketFd >= 0; ++i) {
        sendto(notice.socketFd, notice.datagrams[i], notice.datagramLengths[i], MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&notice.address), sizeof notice.address);
    }
    if (notice.transcriptPath[0] != '\0' && notice.transcriptLength > 0) {
        // Never wait for a transcript pipe that nobody reads.
        const int fd = open(notice.transcriptPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = write(fd, notice.transcriptLines, notice.transcriptLength);
            close(fd);
        }
    }
    return notice.exitCode;
}

void OnTerminationSignal(int)
{
    int expected = kArmed;
    if (g_state.compare_exchange_strong(expected, kHandlerEnding)) {
        RemoveTemporaryFile();
        _exit(SendPreparedNotice());
    }
    if (expected == kNotified) {
        RemoveTemporaryFile();
        _exit(g_exitCode.load());
    }
    // The run is sending its own notification and ends right after it, or
    // another thread's handler is ending the process.
}

bool CopyText(char* target, std::size_t size, const std::string& text)
{
    if (text.size() >= size) {
        return false;
    }
    std::memcpy(target, text.data(), text.size());
    target[text.size()] = '\0';
    return true;
}

// The address of the window's socket; a path too long for an address is
// reached through the folder's descriptor.
bool PrepareAddress(PreparedNotice& notice, win32::HWND window)
{
    const std::string folder = WindowRuntimeFolder(false);
    if (folder.empty()) {
        return false;
    }
    const std::string name = "hwnd-" + std::to_string(window);
    std::string path = folder + "/" + name;
    if (path.size() >= sizeof notice.address.sun_path) {
        notice.folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (notice.folderFd < 0) {
            return false;
        }
        path = "/proc/self/fd/" + std::to_string(notice.folderFd) + "/" + name;
    }
    notice.address.sun_family = AF_UNIX;
    return CopyText(notice.address.sun_path, sizeof notice.address.sun_path, path);
}

void AddDatagram(PreparedNotice& notice, const char* call, win32::UINT message, std::int32_t wParam,
                 std::int32_t lParam)
{
    char* datagram = notice.datagrams[notice.datagramCount];
    const int length =
        std::snprintf(datagram, sizeof notice.datagrams[0], "%s %u %d %d", call, message, wParam, lParam);
    notice.datagramLengths[notice.datagramCount++] = static_cast<std::size_t>(length);
}

void ReleaseNotice(PreparedNotice& notice)
{
    if (notice.socketFd >= 0) {
        close(notice.socketFd);
    }
    if (notice.folderFd >= 0) {
        close(notice.folderFd);
    }
    notice = PreparedNotice{};
}

}  // namespace

void InstallTerminationHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
}

void PrepareFailureNotice(const FailureNotice& failure)
{
    const int slot = g_current.load() == 0 ? 1 : 0;
    PreparedNotice& notice = g_notices[slot];
    ReleaseNotice(notice);
    notice.exitCode = failure.result;
    if (failure.window != 0 && PrepareAddress(notice, failure.window)) {
        notice.socketFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // A launcher that stops reading must not hold the end of the process.
        timeval timeout {2, 0};
        if (notice.socketFd >= 0) {
            setsockopt(notice.socketFd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        }
        AddDatagram(notice, "SetForegroundWindow", 0, 0, 0);
        AddDatagram(notice, "EnableWindow", 0, 1, 0);
        AddDatagram(notice, "PostMessageA", failure.message, failure.wParam, failure.result);
        AddDatagram(notice, "EnableWindow", 0, 1, 0);
    }
    const char* transcript = std::getenv("TAXBRIDGE_TRANSCRIPT");
    std::string lines;
    for (const std::string& line : failure.transcriptLines) {
        lines += line + "\n";
    }
    if (transcript != nullptr && CopyText(notice.transcriptPath, sizeof notice.transcriptPath, transcript) &&
        CopyText(notice.transcriptLines, sizeof notice.transcriptLines, lines)) {
        notice.transcriptLength = lines.size();
    } else {
        notice.transcriptPath[0] = '\0';
    }
    g_current.store(slot);
}

bool BeginExitNotification()
{
    int expected = kArmed;
    if (g_state.compare_exchange_strong(expected, kRunNotifying)) {
        return true;
    }
    if (expected == kHandlerEnding) {
        for (;;) {
            pause();  // the handler ends the process
        }
    }
    return false;
}

void EndExitNotification(int exitCode)
{
    g_exitCode.store(exitCode);
    g_state.store(kNotified);
}

void SetTemporaryFile(const std::string& hostPath)
{
    g_temporaryFileSet.store(false);
    if (CopyText(g_temporaryFile, sizeof g_temporaryFile, hostPath)) {
        g_temporaryFileSet.store(true);
    }
}

void ClearTemporaryFile()
{
    g_temporaryFileSet.store(false);
}

}  // namespace platform
