#include "platform/File.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/DriveMap.h"

namespace platform {

namespace {

[[noreturn]] void ThrowOsError(int error, const char* action)
{
    throw FileException(error, std::string(action) + ": " + std::generic_category().message(error));
}

// Writes all bytes to fd; false with errno set when the system refuses any.
bool WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t MonotonicMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

File::~File()
{
    Close();
}

bool File::Open(const char* windowsPath, unsigned flags, int* osError)
{
    Close();
    const auto fail = [osError](int error) {
        if (osError != nullptr) {
            *osError = error;
        }
        return false;
    };
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    if (!host) {
        return fail(windowsPath == nullptr ? EINVAL : ENOENT);
    }
    int openFlags = O_CLOEXEC;
    switch (flags & 0x3) {
    case modeWrite: openFlags |= O_WRONLY; break;
    case modeReadWrite: openFlags |= O_RDWR; break;
    default: openFlags |= O_RDONLY; break;
    }
    const bool create = (flags & modeCreate) != 0;
    const bool truncate = create && (flags & modeNoTruncate) == 0;
    const bool exclusive = (flags & shareExclusive) != 0;
    if (create) {
        openFlags |= O_CREAT;
    }
    // An exclusive open truncates only once it holds the lock, so that a
    // refused open leaves the other holder's content alone.
    const bool truncateLater = truncate && exclusive && (openFlags & O_ACCMODE) != O_RDONLY;
    if (truncate && !truncateLater) {
        openFlags |= O_TRUNC;
    }
    const int fd = open(host->c_str(), openFlags, 0666);
    if (fd < 0) {
        return fail(errno);
    }
    struct stat info {};
    int error = 0;
    if (fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (exclusive && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = (errno == EWOULDBLOCK) ? EBUSY : errno;
    } else if (truncateLater && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
        // Only a regular file has a length to cut; a device is written as it is.
        error = errno;
    }
    if (error != 0) {
        close(fd);
        return fail(error);
    }
    m_fd = fd;
    return true;
}

std::size_t File::Read(void* buffer, std::size_t count)
{
    if (m_fd < 0) {
        ThrowOsError(EBADF, "read");
    }
    for (;;) {
        const ssize_t n = read(m_fd, buffer, count);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            ThrowOsError(errno, "read");
        }
    }
}

void File::Write(const void* buffer, std::size_t count)
{
    if (m_fd < 0) {
        ThrowOsError(EBADF, "write");
    }
    if (!WriteAll(m_fd, static_cast<const char*>(buffer), count)) {
        ThrowOsError(errno, "write");
    }
}

std::uint64_t File::GetLength() const
{
    struct stat info {};
    if (m_fd < 0) {
        ThrowOsError(EBADF, "length");
    }
    if (fstat(m_fd, &info) != 0) {
        ThrowOsError(errno, "length");
    }
    return static_cast<std::uint64_t>(info.st_size);
}

void File::SeekToEnd()
{
    if (m_fd < 0) {
        ThrowOsError(EBADF, "seek");
    }
    if (lseek(m_fd, 0, SEEK_END) < 0) {
        ThrowOsError(errno, "seek");
    }
}

void File::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool IsRegularFile(const char* windowsPath)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    struct stat info {};
    return host && stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadWholeFile(const char* windowsPath, std::string& content)
{
    // Only a regular file has a whole content: a device such as /dev/zero
    // never ends, and a named pipe would wait for a writer.
    if (!IsRegularFile(windowsPath)) {
        return false;
    }
    File file;
    if (!file.Open(windowsPath, File::modeRead | File::shareDenyNone)) {
        return false;
    }
    std::string data;
    try {
        char buffer[65536];
        while (const std::size_t n = file.Read(buffer, sizeof buffer)) {
            data.append(buffer, n);
        }
    } catch (const FileException&) {
        return false;
    }
    content = std::move(data);
    return true;
}

bool ReplaceFileContent(const char* windowsPath, const std::string& content)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    if (!host) {
        return false;
    }
    const std::size_t slash = host->rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : host->substr(0, slash);
    const std::string name = host->substr(slash + 1);
    if (name.empty()) {
        return false;
    }
    struct stat original {};
    const bool exists = stat(host->c_str(), &original) == 0;
    if (exists && !S_ISREG(original.st_mode)) {
        return false;
    }

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + name + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, content.data(), content.size());
    // The new file keeps the permissions of the one it replaces, so a file
    // shared between users stays shared.
    if (ok && exists) {
        ok = fchmod(fd, original.st_mode & 07777) == 0;
    }
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(temp.c_str(), host->c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

FileLock::FileLock(const char* windowsPath, int waitMilliseconds)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    if (!host) {
        return;
    }
    const std::string lockPath = *host + ".lock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES) {
        fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);  // another user's lock file
    }
    if (fd < 0) {
        return;
    }
    const std::int64_t deadline = MonotonicMilliseconds() + waitMilliseconds;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || MonotonicMilliseconds() >= deadline) {
            break;
        }
        poll(nullptr, 0, 20);
    }
    close(fd);
}

FileLock::~FileLock()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
    }
}

}  // namespace platform
