#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/targets/) with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, and runs
# each for SECONDS (default 30) from a scratch copy of its seed corpus and
# regressions. Crash files are kept in build-fuzz/artifacts/<target>/; the
# script exits non-zero when any target crashed, hung or ran out of memory.
#
#   ./fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
SECONDS_PER_TARGET=${1:-30}
shift || true

# Tools: clang and libFuzzer (Debian's clang 14), iconv for the literals.
scripts/install-deps.sh clang libclang-rt-14-dev python3 libc-bin cmake ninja-build pkg-config \
  libsqlite3-dev libicu-dev

OUT=$ROOT/build-fuzz
python3 fuzz/clang/escape_literals.py "$ROOT" "$OUT/src" \
  app dialog savedreturn aggregation xml report platform -platform/qt -platform/choice ledger tools/ledger resources engine fuzz
cmake -S fuzz/clang -B "$OUT/build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAXBRIDGE_ESCAPED_ROOT="$OUT/src" >/dev/null
cmake --build "$OUT/build" -j 2

if (($#)); then
  targets=("$@")
else
  targets=()
  for source in fuzz/targets/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

# Scratch folders on tmpfs when there is one: the targets write files and
# ledgers for every input.
SCRATCH_BASE=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  SCRATCH_BASE=/dev/shm
fi
WORK=$(mktemp -d "$SCRATCH_BASE/taxbridge-fuzz-run.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TAXBRIDGE_UI=memory
unset TAXBRIDGE_ANSWERS TAXBRIDGE_TRANSCRIPT TAXBRIDGE_DRIVES

failed=()
for target in "${targets[@]}"; do
  binary=$OUT/build/bin/fuzz_$target
  if [ ! -x "$binary" ]; then
    echo "fuzz.sh: no target $target" >&2
    exit 2
  fi
  corpus=$WORK/$target/corpus
  artifacts=$OUT/artifacts/$target
  mkdir -p "$corpus" "$WORK/$target/tmp" "$WORK/$target/cwd" "$artifacts"
  cp -r "fuzz/corpus/$target/." "$corpus/"
  if [ -d "fuzz/regressions/$target" ]; then
    cp -r "fuzz/regressions/$target/." "$corpus/"
  fi
  # Inputs up to 4 KiB, and the import's up to 256 KiB: thousands of lines,
  # so that work growing faster than the input shows as a hang.
  max_len=4096
  if [ "$target" = journal_import ]; then
    max_len=262144
  fi
  marker=$WORK/$target/started
  touch "$marker"
  echo "=== $target: ${SECONDS_PER_TARGET}s"
  status=0
  (cd "$WORK/$target/cwd" && TMPDIR=$WORK/$target/tmp "$binary" \
      -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus") \
      >"$WORK/$target/log" 2>&1 || status=$?
  grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb" "$WORK/$target/log" || true
  if ((status != 0)); then
    tail -n 60 "$WORK/$target/log"
    cp "$WORK/$target/log" "$artifacts/last-run.log"
    found=$(find "$artifacts" -type f -newer "$marker" ! -name last-run.log | sort)
    echo "!!! $target failed (exit $status); log: $artifacts/last-run.log"
    for file in $found; do
      echo "!!! crash file: $file"
    done
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz.sh: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz.sh: all ${#targets[@]} targets ran ${SECONDS_PER_TARGET}s without a crash"
