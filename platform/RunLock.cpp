#include "platform/RunLock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/LauncherWindow.h"

namespace platform {

namespace {

// FNV-1a: the same name for the same key in every build and edition.
std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

RunLock::RunLock(std::string_view key)
{
    const std::string folder = WindowRuntimeFolder(true);
    if (folder.empty()) {
        return;
    }
    char name[40];
    std::snprintf(name, sizeof name, "/run-%016llx.lock", static_cast<unsigned long long>(Fnv1a(key)));
    m_fd = ::open((folder + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_bHeld = errno != EWOULDBLOCK;  // only another holder stops the run
        ::close(m_fd);
        m_fd = -1;
    }
}

RunLock::~RunLock()
{
    if (m_fd >= 0) {
        ::close(m_fd);  // drops the lock; the file stays for the next run
    }
}

}  // namespace platform
