// Progress of a long command on a terminal: one line on standard error,
// rewritten at most a few times a second and cleared at the end. When
// standard error is no terminal (a pipe, a file, a test), nothing is
// written, so logs and scripts see only the command's own output.
#pragma once

#include <cstdint>
#include <string>

class TerminalProgress {
public:
    explicit TerminalProgress(std::string what);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // done of total (total 0: not known).
    void Update(std::int64_t done, std::int64_t total = 0);

private:
    std::string m_what;
    bool m_active = false;
    bool m_shown = false;
    std::int64_t m_lastMs = 0;  // monotonic clock
};
