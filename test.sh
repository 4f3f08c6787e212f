#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; runs the whole-run suites
# again as an unprivileged user; then runs the ledger's
# tests again under ThreadSanitizer, since journal walks read on threads.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

BUILD_DIR=build-asan
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAXBRIDGE_SANITIZE=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep caches for the life of the process; their reports
# are suppressed by library, every other leak still fails the run.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
ctest_log=$(mktemp)
tsan_log=$(mktemp)
trap 'rm -f "$ctest_log" "$tsan_log"' EXIT
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" | tee "$ctest_log" ||
  { echo "test.sh: FAILED: $(grep -E 'tests passed' "$ctest_log" | tail -1)"; exit 1; }

# A real user is not root: the whole-run suites run again as an unprivileged
# user, so file permissions, the default drive map and the runtime folder
# are those a person meets.
for suite in app dialog faults; do
  echo "== test_$suite as an unprivileged user"
  TAXBRIDGE_UI=memory scripts/run-as-user.sh "$BUILD_DIR/bin/test_$suite" --gtest_brief=1 ||
    { echo "test.sh: FAILED as an unprivileged user: test_$suite"; exit 1; }
done

TSAN_DIR=build-tsan
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAXBRIDGE_THREAD_SANITIZE=ON -DTAXBRIDGE_QT=OFF \
  -DTAXBRIDGE_FUZZ_REPLAY=OFF
cmake --build "$TSAN_DIR" -j "$(nproc)" --target test_ledger
TSAN_OPTIONS=halt_on_error=1 "$TSAN_DIR/bin/test_ledger" | tee "$tsan_log" ||
  { echo "test.sh: FAILED under ThreadSanitizer: $(grep -E '^\[  FAILED  \]' "$tsan_log" | head -1)"; exit 1; }

# The last line is the verdict: what passed, in one line.
echo "test.sh: all passed: $(grep -E 'tests passed' "$ctest_log" | tail -1);" \
  "whole runs as an unprivileged user; ThreadSanitizer: test_ledger $(grep -E '^\[  PASSED  \]' "$tsan_log" | tail -1 | sed 's/^\[  PASSED  \] //')"
