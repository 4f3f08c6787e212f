/*
 * Removes the capabilities that override file permissions, first from the bounding set and then
 * from the effective, permitted and inheritable sets of the process. Test bodies run in a forked
 * child that has done so, so the test process itself keeps its capabilities.
 */
#include "tests/support/PermissionsBind.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

}  // namespace

bool DropPermissionOverride()
{
    for (const int capability : kOverrides) {
        // Without the right to change the bounding set (not root) the
        // capability cannot be regained anyway.
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
    // Version 3 carries capabilities in two 32-bit words, so the data array holds both for capget
    // and capset.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (const int capability : kOverrides) {
        // Capability number n sits in word n / 32 at bit n % 32; for 35 that is word 1, bit 3.
        const unsigned bit = 1u << (capability % 32);
        __user_cap_data_struct& word = data[capability / 32];
        word.effective &= ~bit;
        word.permitted &= ~bit;
        word.inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

int InChildWithPermissionsBinding(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        if (!DropPermissionOverride()) {
            // _exit skips the atexit handlers and stdio buffers copied from the parent by fork;
            // status 255 marks a refused drop, the same status a body returning 255 gives.
            _exit(255);
        }
        // Only the low 8 bits survive as an exit status, hence the mask; a body returning 256
        // reports 0.
        _exit(body() & 0xFF);
    }
    int status = 0;
    // A child ended by a signal has no exit status, so it counts as -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace testsupport
