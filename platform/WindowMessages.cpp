// Windows of other processes: datagram sockets in the runtime folder
// (LauncherWindow.h describes the format).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/LauncherWindow.h"
#include "platform/Win32.h"

namespace platform {

namespace {

constexpr int kSendTimeoutSeconds = 2;

std::string SocketName(win32::HWND window)
{
    return "hwnd-" + std::to_string(window);
}

// A socket address for folder/name. Paths too long for sun_path are reached
// through /proc/self/fd/<folder descriptor>, which stays open in *folderFd
// until the caller closes it.
bool MakeAddress(const std::string& folder, const std::string& name, sockaddr_un& address, int* folderFd)
{
    *folderFd = -1;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string path = folder + "/" + name;
    if (path.size() >= sizeof address.sun_path) {
        *folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (*folderFd < 0) {
            return false;
        }
        path = "/proc/self/fd/" + std::to_string(*folderFd) + "/" + name;
        if (path.size() >= sizeof address.sun_path) {
            close(*folderFd);
            *folderFd = -1;
            return false;
        }
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Connects a datagram socket to the window's socket; -1 when there is none
// or nobody has it bound.
int ConnectToWindow(win32::HWND window)
{
    if (window == 0) {
        return -1;
    }
    const std::string folder = WindowRuntimeFolder(false);
    if (folder.empty()) {
        return -1;
    }
    sockaddr_un address {};
    int folderFd = -1;
    if (!MakeAddress(folder, SocketName(window), address, &folderFd)) {
        return -1;
    }
    Descriptor folderGuard(folderFd);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

win32::BOOL SendCall(win32::HWND window, const char* call, win32::UINT message, std::int32_t wParam,
                     std::int32_t lParam)
{
    Descriptor socketFd(ConnectToWindow(window));
    if (socketFd.Get() < 0) {
        return win32::FALSE;
    }
    // A launcher that stops reading must not hold this process for long.
    timeval timeout {kSendTimeoutSeconds, 0};
    setsockopt(socketFd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    char datagram[128];
    const int length = std::snprintf(datagram, sizeof datagram, "%s %u %d %d", call, message, wParam, lParam);
    const ssize_t sent = send(socketFd.Get(), datagram, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    return sent == length ? win32::TRUE : win32::FALSE;
}

// Why folder cannot hold window sockets, or empty when it can. It must be a
// folder of this user (not a symbolic link, which could be turned elsewhere)
// that nobody else can write to: whoever can add or replace a socket there
// can stand in for a launching window, read what is posted to it or post a
// result of their own.
std::string FolderProblem(const std::string& folder)
{
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        return "the folder " + folder + " cannot be used (" + std::strerror(errno) + ")";
    }
    if (S_ISLNK(info.st_mode)) {
        return folder + " is a symbolic link, not a folder";
    }
    if (!S_ISDIR(info.st_mode)) {
        return folder + " is not a folder";
    }
    if (info.st_uid != geteuid()) {
        return "the folder " + folder + " belongs to another user";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "the folder " + folder + " can be written by other users";
    }
    return std::string();
}

// The folder where window sockets live, chosen from the environment.
std::string ChosenRuntimeFolder()
{
    if (const char* folder = std::getenv("TAXBRIDGE_RUNTIME_DIR"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        return std::string(runtime) + "/taxbridge";
    }
    return "/tmp/taxbridge-" + std::to_string(getuid());
}

std::int64_t MonotonicMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool ParseSigned(const char* text, std::int32_t& value, char** end)
{
    errno = 0;
    const long number = std::strtol(text, end, 10);
    if (*end == text || errno != 0 || number < INT32_MIN || number > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(number);
    return true;
}

std::optional<WindowCall> ParseCall(const std::string& datagram)
{
    WindowCall call;
    const std::size_t blank = datagram.find(' ');
    if (blank == std::string::npos || blank == 0) {
        return std::nullopt;
    }
    call.call = datagram.substr(0, blank);
    const char* text = datagram.c_str() + blank + 1;
    char* end = nullptr;
    errno = 0;
    const unsigned long message = std::strtoul(text, &end, 10);
    if (end == text || *text == '-' || errno != 0 || message > UINT32_MAX || *end != ' ') {
        return std::nullopt;
    }
    call.message = static_cast<win32::UINT>(message);
    if (!ParseSigned(end + 1, call.wParam, &end) || *end != ' ') {
        return std::nullopt;
    }
    if (!ParseSigned(end + 1, call.lParam, &end) || *end != '\0') {
        return std::nullopt;
    }
    return call;
}

// True when the received datagram's credentials name this process's user.
bool FromThisUser(msghdr& header)
{
    for (cmsghdr* item = CMSG_FIRSTHDR(&header); item != nullptr; item = CMSG_NXTHDR(&header, item)) {
        if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_CREDENTIALS &&
            item->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred sender {};
            std::memcpy(&sender, CMSG_DATA(item), sizeof sender);
            return sender.uid == getuid();
        }
    }
    return false;
}

}  // namespace

std::string WindowRuntimeFolder(bool create, std::string* problem)
{
    const std::string folder = ChosenRuntimeFolder();
    if (create) {
        if (mkdir(folder.c_str(), 0700) == 0) {
            chmod(folder.c_str(), 0700);  // whatever the umask
        } else if (errno != EEXIST) {
            if (problem != nullptr) {
                *problem = "the folder " + folder + " cannot be made (" + std::strerror(errno) + ")";
            }
            return std::string();
        }
    }
    std::string why = FolderProblem(folder);
    if (!why.empty()) {
        if (problem != nullptr) {
            *problem = std::move(why);
        }
        return std::string();
    }
    return folder;
}

LauncherWindow::LauncherWindow()
{
    const std::string folder = WindowRuntimeFolder(true, &m_problem);
    if (folder.empty()) {
        return;
    }
    m_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The socket file takes the socket's mode: only this user may connect.
    // Every datagram carries its sender's credentials, so that one that
    // comes from another user is told apart.
    const int on = 1;
    if (m_fd < 0 || fchmod(m_fd, 0600) != 0 || setsockopt(m_fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        m_problem = std::string("no socket can be made (") + std::strerror(errno) + ")";
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
        return;
    }
    // Handle numbers: the process id times 100 plus a counter, so that
    // windows of one process and of different processes do not meet.
    static std::atomic<unsigned> counter{0};
    const auto pid = static_cast<std::uint64_t>(getpid());
    for (int attempt = 0; attempt < 200; ++attempt) {
        const std::uint64_t number = (pid * 100 + counter++ % 100) % INT32_MAX + 1;
        const auto window = static_cast<win32::HWND>(number);
        sockaddr_un address {};
        int folderFd = -1;
        if (!MakeAddress(folder, SocketName(window), address, &folderFd)) {
            break;
        }
        Descriptor folderGuard(folderFd);
        if (bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            m_hWnd = window;
            m_socketPath = folder + "/" + SocketName(window);
            return;
        }
        if (errno != EADDRINUSE) {
            break;
        }
        // A socket left by a process that has ended can be taken over.
        if (!win32::IsWindow(window)) {
            unlink((folder + "/" + SocketName(window)).c_str());
            if (bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                m_hWnd = window;
                m_socketPath = folder + "/" + SocketName(window);
                return;
            }
        }
    }
    m_problem = "no socket can be bound in the folder " + folder + " (" + std::strerror(errno) + ")";
    close(m_fd);
    m_fd = -1;
}

LauncherWindow::~LauncherWindow()
{
    if (m_fd >= 0) {
        close(m_fd);
    }
    if (!m_socketPath.empty()) {
        unlink(m_socketPath.c_str());
    }
}

std::optional<WindowCall> LauncherWindow::Receive(int timeoutMilliseconds)
{
    if (m_fd < 0) {
        return std::nullopt;
    }
    const std::int64_t deadline = MonotonicMilliseconds() + (timeoutMilliseconds > 0 ? timeoutMilliseconds : 0);
    for (;;) {
        int wait = -1;
        if (timeoutMilliseconds >= 0) {
            const std::int64_t left = deadline - MonotonicMilliseconds();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd ready {m_fd, POLLIN, 0};
        const int polled = poll(&ready, 1, wait);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            return std::nullopt;
        }
        char buffer[256];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        iovec part {buffer, sizeof buffer - 1};
        msghdr header {};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(m_fd, &header, MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return std::nullopt;
        }
        if (!FromThisUser(header)) {
            continue;
        }
        if (auto call = ParseCall(std::string(buffer, static_cast<std::size_t>(n)))) {
            return call;
        }
    }
}

}  // namespace platform

namespace win32 {

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::SendCall(window, "PostMessageA", message, static_cast<std::int32_t>(wParam), lParam);
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    return platform::SendCall(window, "EnableWindow", 0, enable ? 1 : 0, 0);
}

BOOL SetForegroundWindow(HWND window)
{
    return platform::SendCall(window, "SetForegroundWindow", 0, 0, 0);
}

BOOL IsWindow(HWND window)
{
    const int fd = platform::ConnectToWindow(window);
    if (fd < 0) {
        return FALSE;
    }
    close(fd);
    return TRUE;
}

}  // namespace win32
