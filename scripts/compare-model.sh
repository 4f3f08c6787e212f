#!/usr/bin/env bash
# Compares the reports (journal and saved-return mode) with the model for as many generated
# companies as wanted: scripts/compare-model.sh [FIRST_SEED [COUNT]]
# (default 1 and 1000). A disagreement prints its seed and the smallest
# ledger that still shows it. Builds the comparison in build-dbg when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-1}
count=${2:-1000}
BUILD_DIR=${BUILD_DIR:-build-dbg}
if [ ! -d "$BUILD_DIR" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAXBRIDGE_SANITIZE=ON
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" --target test_model
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
start=$(date +%s)
TAXBRIDGE_UI=memory TAXBRIDGE_MODEL_SEEDS="$first:$count" \
  "$BUILD_DIR/bin/test_model" --gtest_filter='ModelComparison.TheReports*'
echo "seeds $first to $((first + count - 1)) compared in $(($(date +%s) - start)) s"
