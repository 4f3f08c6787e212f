// The exit codes the mizunara commands share (sysexits style for usage).
#pragma once

namespace mizunara {

// The command line cannot be understood: the usage was printed.
inline constexpr int kExitUsage = 64;
// The command was understood but failed; its message was printed.
inline constexpr int kExitFailure = 1;

}  // namespace mizunara
