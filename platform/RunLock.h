// One run at a time for the same user and data: a lock held from before the
// condition dialog opens until the process ends. A second run that finds it
// held can tell the user instead of stacking a second, identical dialog on
// the first while both would share the settings line and the report.
//
// The lock is an advisory lock on a file "run-<hash of the key>.lock" in the
// runtime folder (LauncherWindow.h); the system drops it when the process
// ends, however it ends, so a crashed run never blocks the next one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class RunLock {
public:
    // Tries to take the lock of the key (any bytes) without waiting.
    explicit RunLock(std::string_view key);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // False only when another run holds the lock of the same key. When the
    // runtime folder cannot be used the lock cannot be checked, and the run
    // goes on as it would have without it (true).
    bool Held() const { return m_bHeld; }

private:
    int m_fd = -1;
    bool m_bHeld = true;
};

}  // namespace platform
