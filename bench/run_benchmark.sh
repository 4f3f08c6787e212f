#!/usr/bin/env bash
# Times unattended journal-mode runs of TaxBridgePlus on generated ledgers
# against one full scan of the journal by the sqlite3 command, on both cores
# and on one (taskset -c 0 for the run and the scan alike), and the engine's
# calls of such a run alone (engine_bench); prints a Markdown table, then the
# import benchmark's table for the same sizes (bench/import_benchmark.sh).
#
# "run" is TaxBridgePlus itself, started with a launch string whose window
# handle is 0 (nothing to notify); "launched" is the same run started by
# `mizunara launch TaxBridgePlus`, as the accounting application starts it
# and waits for its notification.
#
#   bench/run_benchmark.sh [LINES...]          default: 10000 100000 1000000
#
# What a run tells the user goes to run.log and launched.log beside its ledger.
#
# Environment: BUILD_DIR (default build-release, a Release build), WORK_DIR
# (default ${TMPDIR:-/tmp}/taxbridge-bench; generated ledgers are kept there
# and reused), KINDS (default "corporation individual"), REPEAT (default 3:
# each figure is the median of that many runs, after one run that warms the
# page cache), IMPORT (default 1; 0 leaves the import benchmark out).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-release}
WORK_DIR=${WORK_DIR:-${TMPDIR:-/tmp}/taxbridge-bench}
KINDS=${KINDS:-corporation individual}
REPEAT=${REPEAT:-3}
IMPORT=${IMPORT:-1}
SIZES=("$@")
if [ ${#SIZES[@]} -eq 0 ]; then
  SIZES=(10000 100000 1000000)
fi

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAXBRIDGE_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j2 --target mizunara TaxBridgePlus engine_bench >/dev/null
BIN=$PWD/$BUILD_DIR/bin
mkdir -p "$WORK_DIR"

now() { date +%s.%N; }
# Median of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# Peak memory (kB) from the report of /usr/bin/time -v.
peak_kb() { awk -F': ' '/Maximum resident set size/ {print $2}' "$1"; }
# Windows form of a host path under the default drive map (Z: is /).
winpath() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }

echo "| ledger | lines | scan (s) | run (s) | run / scan | 1 core: scan (s) | run (s) | run / scan | run peak (MB) | launched (s) | engine calls (s) | engine peak (MB) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for kind in $KINDS; do
  for lines in "${SIZES[@]}"; do
    dir="$WORK_DIR/$kind-$lines"
    db="$dir/ledger.db"
    if [ ! -f "$db" ]; then
      rm -rf "$dir"
      mkdir -p "$dir"
      "$BIN/mizunara" ledger generate "$db" --lines "$lines" --kind "$kind" >/dev/null
    fi
    report="$dir/report.xml"
    printf 'set 1008 %s\nkey F12\n' "$(winpath "$report")" >"$dir/answers.txt"
    # ON_CORES: a prefix that confines a command to one core, or nothing.
    scan() { $ON_CORES sqlite3 "$db" "SELECT count(*), sum(debit_amount), sum(credit_amount) FROM journal" >/dev/null; }
    run() {
      rm -f "$report" "$dir/transcript.jsonl"
      /usr/bin/time -v -o "$dir/run.time" env LEDGER_DB="$db" TAXBRIDGE_UI=memory \
        TAXBRIDGE_ANSWERS="$dir/answers.txt" TAXBRIDGE_TRANSCRIPT="$dir/transcript.jsonl" \
        $ON_CORES "$BIN/TaxBridgePlus" "0,32769,1," >/dev/null 2>"$dir/run.log"
    }
    launched() {
      rm -f "$report"
      env LEDGER_DB="$db" TAXBRIDGE_UI=memory TAXBRIDGE_ANSWERS="$dir/answers.txt" \
        "$BIN/mizunara" launch TaxBridgePlus >/dev/null 2>"$dir/launched.log"
    }
    engine() {
      /usr/bin/time -v -o "$dir/engine.time" env LEDGER_DB="$db" TAXBRIDGE_UI=memory "$BIN/engine_bench" >/dev/null
    }

    ON_CORES=
    scan; run; engine  # warm the page cache
    if [ ! -f "$report" ] || ! grep -q '"event":"exit","result":0' "$dir/transcript.jsonl"; then
      echo "the run on $db wrote no report; see $dir/transcript.jsonl" >&2
      exit 1
    fi
    scans=() runs=() scans1=() runs1=() launches=() engines=() runPeaks=() enginePeaks=()
    for _ in $(seq "$REPEAT"); do
      ON_CORES=
      t0=$(now); scan; t1=$(now)
      scans+=("$(echo "$t1 - $t0" | bc -l)")
      t0=$(now); run; t1=$(now)
      runs+=("$(echo "$t1 - $t0" | bc -l)")
      runPeaks+=("$(peak_kb "$dir/run.time")")
      ON_CORES="taskset -c 0"
      t0=$(now); scan; t1=$(now)
      scans1+=("$(echo "$t1 - $t0" | bc -l)")
      t0=$(now); run; t1=$(now)
      runs1+=("$(echo "$t1 - $t0" | bc -l)")
      runPeaks+=("$(peak_kb "$dir/run.time")")
      ON_CORES=
      t0=$(now); launched; t1=$(now)
      launches+=("$(echo "$t1 - $t0" | bc -l)")
      t0=$(now); engine; t1=$(now)
      engines+=("$(echo "$t1 - $t0" | bc -l)")
      enginePeaks+=("$(peak_kb "$dir/engine.time")")
    done
    scan_s=$(median "${scans[@]}")
    run_s=$(median "${runs[@]}")
    scan1_s=$(median "${scans1[@]}")
    run1_s=$(median "${runs1[@]}")
    launched_s=$(median "${launches[@]}")
    engine_s=$(median "${engines[@]}")
    run_mb=$(echo "$(printf '%s\n' "${runPeaks[@]}" | sort -g | tail -1) / 1024" | bc -l)
    engine_mb=$(echo "$(printf '%s\n' "${enginePeaks[@]}" | sort -g | tail -1) / 1024" | bc -l)
    printf '| %s | %s | %.3f | %.3f | %.1f | %.3f | %.3f | %.1f | %.1f | %.3f | %.3f | %.1f |\n' "$kind" "$lines" \
      "$scan_s" "$run_s" "$(echo "$run_s / $scan_s" | bc -l)" "$scan1_s" "$run1_s" "$(echo "$run1_s / $scan1_s" | bc -l)" \
      "$run_mb" "$launched_s" "$engine_s" "$engine_mb"
  done
done

if [ "$IMPORT" != 0 ]; then
  echo
  bench/import_benchmark.sh "${SIZES[@]}"
fi
