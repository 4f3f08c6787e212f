#include "platform/File.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <limits.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/DriveMap.h"
#include "platform/ProtectedFiles.h"
#include "platform/TerminationSignals.h"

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

std::string HostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return "localhost";
    }
    std::string host = name;
    // The name becomes part of a file name: keep it plain.
    for (char& c : host) {
        if (c == '/' || c == '-' || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    return host.empty() ? std::string("localhost") : host;
}

// The part of a temporary name before the host: "." and the file's name,
// cut so that the whole name stays within the host's limit (the longest tail
// is ".tmp-" + host + "-" + two 20-digit numbers).
std::string TemporaryPrefix(const std::string& name)
{
    const std::size_t tail = 5 + HostName().size() + 2 + 40;
    std::string prefix = "." + name;
    const std::size_t room = NAME_MAX > tail ? NAME_MAX - tail : 1;
    if (prefix.size() > room) {
        std::size_t cut = room;
        // Never cut inside a UTF-8 sequence.
        while (cut > 1 && (static_cast<unsigned char>(prefix[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        prefix.resize(cut);
    }
    return prefix;
}

std::string NewTemporaryName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    return TemporaryPrefix(name) + ".tmp-" + HostName() + "-" + std::to_string(getpid()) + "-" +
           std::to_string(counter++);
}

bool AllDigits(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The process id of a temporary name of this host (or of the older form
// without a host), or 0 when the entry is no such name.
pid_t TemporaryOwner(std::string_view entry, std::string_view prefix, const std::string& host)
{
    if (entry.size() <= prefix.size() + 5 || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(prefix.size(), 5, ".tmp-") != 0) {
        return 0;
    }
    std::string_view rest = entry.substr(prefix.size() + 5);
    const std::size_t lastDash = rest.rfind('-');
    if (lastDash == std::string_view::npos || !AllDigits(rest.substr(lastDash + 1))) {
        return 0;
    }
    rest = rest.substr(0, lastDash);
    const std::size_t pidDash = rest.rfind('-');
    const std::string_view pidText = pidDash == std::string_view::npos ? rest : rest.substr(pidDash + 1);
    const std::string_view entryHost = pidDash == std::string_view::npos ? std::string_view() : rest.substr(0, pidDash);
    if (!AllDigits(pidText) || pidText.size() > 9 || (!entryHost.empty() && entryHost != host)) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(std::string(pidText)));
}

// Creates a new temporary file for name in the folder; -1 when it cannot.
int CreateTemporaryFile(int folderFd, const std::string& name, std::string& temporaryName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = NewTemporaryName(name);
        const int fd = openat(folderFd, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Opens the folder for *at calls; readable when possible, so it can be
// flushed and listed.
int OpenFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? fd : open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Why what is at the entry cannot be replaced, or 0 when it can (nothing
// there, or a regular file that is not protected).
int ReplacementRefusal(int folderFd, const std::string& name)
{
    struct stat folder {};
    if (fstat(folderFd, &folder) != 0) {
        return errno;
    }
    struct stat entry {};
    const bool exists = fstatat(folderFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        return errno;
    }
    if (exists && S_ISLNK(entry.st_mode)) {
        return ELOOP;
    }
    if (exists && S_ISDIR(entry.st_mode)) {
        return EISDIR;
    }
    if (exists && !S_ISREG(entry.st_mode)) {
        return ENXIO;
    }
    return IsProtectedEntry(folder, name, exists ? &entry : nullptr) ? EPERM : 0;
}

}  // namespace

void RemoveStaleTemporaryFiles(int folderFd, const std::string& name)
{
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return;
    }
    DIR* dir = fdopendir(listFd);
    if (dir == nullptr) {
        close(listFd);
        return;
    }
    const std::string prefix = TemporaryPrefix(name);
    const std::string host = HostName();
    while (const dirent* entry = readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name, prefix, host);
        struct stat info {};
        // Only a regular file of a process that no longer exists here; a
        // process of another user that exists answers EPERM and is kept.
        if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH &&
            fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            unlinkat(folderFd, entry->d_name, 0);
        }
    }
    closedir(dir);
}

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
    if ((flags & modeReplace) != 0 && (flags & modeCreate) != 0 && (flags & 0x3) != modeRead) {
        return OpenReplacement(*host, osError);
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
    if ((openFlags & O_ACCMODE) != O_RDONLY) {
        openFlags |= O_NOFOLLOW;  // never write through a link planted at the path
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

bool File::OpenReplacement(const std::string& hostPath, int* osError)
{
    const auto fail = [this, osError](int error) {
        if (m_folderFd >= 0) {
            close(m_folderFd);
            m_folderFd = -1;
        }
        if (osError != nullptr) {
            *osError = error;
        }
        return false;
    };
    std::string folder;
    SplitHostPath(hostPath, folder, m_strName);
    if (m_strName.empty()) {
        return fail(EISDIR);
    }
    // The folder is held from here on, so the file lands in the folder that
    // was checked even if a name on the way is changed meanwhile.
    m_folderFd = OpenFolder(folder);
    if (m_folderFd < 0) {
        return fail(errno);
    }
    if (const int refusal = ReplacementRefusal(m_folderFd, m_strName); refusal != 0) {
        return fail(refusal);
    }
    RemoveStaleTemporaryFiles(m_folderFd, m_strName);
    const int fd = CreateTemporaryFile(m_folderFd, m_strName, m_strTempName);
    if (fd < 0) {
        return fail(errno);
    }
    SetTemporaryFile(folder + "/" + m_strTempName);
    m_fd = fd;
    return true;
}

void File::DiscardReplacement()
{
    unlinkat(m_folderFd, m_strTempName.c_str(), 0);
    ClearTemporaryFile();
    close(m_folderFd);
    m_folderFd = -1;
    m_strTempName.clear();
}

bool File::Commit(int* osError)
{
    if (m_folderFd < 0) {
        const bool wasOpen = m_fd >= 0;
        Close();
        return wasOpen;
    }
    int error = 0;
    if (m_fd < 0) {
        error = EBADF;
    } else if (fsync(m_fd) != 0) {
        error = errno;
    }
    if (m_fd >= 0 && close(m_fd) != 0 && error == 0) {
        error = errno;
    }
    m_fd = -1;
    if (error == 0) {
        error = ReplacementRefusal(m_folderFd, m_strName);
    }
    if (error == 0 && renameat(m_folderFd, m_strTempName.c_str(), m_folderFd, m_strName.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        DiscardReplacement();
        if (osError != nullptr) {
            *osError = error;
        }
        return false;
    }
    ClearTemporaryFile();
    fsync(m_folderFd);  // the rename itself made durable; a failure here loses nothing
    close(m_folderFd);
    m_folderFd = -1;
    m_strTempName.clear();
    return true;
}

void File::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (m_folderFd >= 0) {
        DiscardReplacement();
    }
}

PathKind KindOfPath(const char* windowsPath)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    struct stat info {};
    if (!host || lstat(host->c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    if (S_ISREG(info.st_mode)) {
        return PathKind::RegularFile;
    }
    if (S_ISDIR(info.st_mode)) {
        return PathKind::Folder;
    }
    return S_ISLNK(info.st_mode) ? PathKind::SymbolicLink : PathKind::Other;
}

bool IsRegularFile(const char* windowsPath)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    struct stat info {};
    return host && stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadWholeFile(const char* windowsPath, std::string& content, bool followLink)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    if (!host) {
        return false;
    }
    // Only a regular file has a whole content: a device such as /dev/zero
    // never ends, and a named pipe would wait for a writer (the open does
    // not wait, and what was opened is checked).
    const int fd = open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string data;
    char buffer[65536];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (ok) {
        content = std::move(data);
    }
    return ok;
}

bool ReplaceFileContent(const char* windowsPath, const std::string& content)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    if (!host) {
        return false;
    }
    std::string folder;
    std::string name;
    SplitHostPath(*host, folder, name);
    if (name.empty()) {
        return false;
    }
    const int folderFd = OpenFolder(folder);
    if (folderFd < 0) {
        return false;
    }
    struct stat original {};
    const bool exists = fstatat(folderFd, name.c_str(), &original, AT_SYMLINK_NOFOLLOW) == 0;
    std::string temp;
    int fd = -1;
    if (!exists || S_ISREG(original.st_mode)) {
        RemoveStaleTemporaryFiles(folderFd, name);
        fd = CreateTemporaryFile(folderFd, name, temp);
    }
    if (fd < 0) {
        close(folderFd);
        return false;
    }
    SetTemporaryFile(folder + "/" + temp);
    bool ok = WriteAll(fd, content.data(), content.size());
    // The new file keeps the permissions of the one it replaces, so a file
    // shared between users stays shared.
    if (ok && exists) {
        ok = fchmod(fd, original.st_mode & 07777) == 0;
    }
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && renameat(folderFd, temp.c_str(), folderFd, name.c_str()) == 0;
    if (!ok) {
        unlinkat(folderFd, temp.c_str(), 0);
    }
    ClearTemporaryFile();
    if (ok) {
        fsync(folderFd);  // the rename itself made durable; a failure here loses nothing
    }
    close(folderFd);
    return ok;
}

FileLock::FileLock(const char* windowsPath, int waitMilliseconds)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    if (!host) {
        return;
    }
    const std::string lockPath = *host + ".lock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES) {
        fd = open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);  // another user's lock file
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

void SplitHostPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    name = path.substr(slash + 1);
}

}  // namespace platform
