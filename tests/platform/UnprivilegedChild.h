// A piece of a test run by a user without privileges. The superuser may
// write and connect where nobody else may, so checks of permissions and of
// a sender's user run in a child process: as the user "nobody" when the
// tests run as root, as the current user otherwise.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace testsupport {

constexpr uid_t kNobody = 65534;

// Runs body in a forked child: first beforeDropping (still privileged),
// then body without privileges. Returns the child's exit code (body's
// result, 0 to 255), 125 when the privileges could not be dropped, or -1
// when the child did not end normally.
inline int RunUnprivileged(const std::function<int()>& body, const std::function<void()>& beforeDropping = {})
{
    const pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (beforeDropping) {
            beforeDropping();
        }
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                               setresuid(kNobody, kNobody, kNobody) != 0)) {
            _exit(125);
        }
        _exit(body());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
