#include "tools/mizunara/TerminalProgress.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The shortest time between two updates of the line (<chrono> is not
// used: its literals do not fit the Shift_JIS execution character set).
constexpr std::int64_t kIntervalMs = 200;

std::int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TerminalProgress::TerminalProgress(std::string what)
    : m_what(std::move(what)), m_active(isatty(STDERR_FILENO) == 1)
{
}

TerminalProgress::~TerminalProgress()
{
    if (m_shown) {
        std::fputs("\r\033[K", stderr);  // the line goes, the command's own output follows
        std::fflush(stderr);
    }
}

void TerminalProgress::Update(std::int64_t done, std::int64_t total)
{
    if (!m_active) {
        return;
    }
    const std::int64_t now = NowMs();
    if (m_shown && now - m_lastMs < kIntervalMs) {
        return;
    }
    m_lastMs = now;
    m_shown = true;
    if (total > 0) {
        std::fprintf(stderr, "\r%s: %lld of %lld lines (%lld %%)\033[K", m_what.c_str(), static_cast<long long>(done),
                     static_cast<long long>(total), static_cast<long long>(done * 100 / total));
    } else {
        std::fprintf(stderr, "\r%s: %lld lines\033[K", m_what.c_str(), static_cast<long long>(done));
    }
    std::fflush(stderr);
}
