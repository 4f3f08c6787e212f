// File permissions that bind even the superuser. Tests that need a file or a
// folder the run cannot read or write make it with its permission bits
// removed; as root that alone does nothing, because the capabilities that
// override permissions stay. Dropping those capabilities makes the bits bind
// whoever runs the tests.
#pragma once

#include <functional>

namespace testsupport {

// Drops the capabilities that override file permissions (reading, writing
// and searching others' files, acting as any file's owner) from the calling
// process, for good: also from its bounding set, so a program it starts
// cannot regain them. Async-signal-safe (system calls only), so a child may
// call it between fork and exec. False when the system refuses.
bool DropPermissionOverride();

// Runs body in a child process whose permissions bind (see above) and
// returns what body returned (0 to 255), or -1 when the child ended
// otherwise. body must not use gtest assertions: it reports through its
// return value.
int InChildWithPermissionsBinding(const std::function<int()>& body);

}  // namespace testsupport
