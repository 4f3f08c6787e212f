#!/usr/bin/env bash
# Times `mizunara ledger import-journal` on journal files of generated
# ledgers beside `sqlite3 .import` of the same file into a plain table (the
# yardstick, measured in the same run), and `mizunara ledger generate` of
# the same size; prints a Markdown table. The file of each size is the
# journal of a generated corporation written as CSV; it is imported into a
# copy of that ledger with its journal emptied.
#
#   bench/import_benchmark.sh [LINES...]       default: 10000 100000 1000000
#
# Environment: BUILD_DIR (default build-release, a Release build), WORK_DIR
# (default ${TMPDIR:-/tmp}/taxbridge-import-bench; files are kept there and
# reused), REPEAT (default 3: each figure is the median of that many runs).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-release}
WORK_DIR=${WORK_DIR:-${TMPDIR:-/tmp}/taxbridge-import-bench}
REPEAT=${REPEAT:-3}
SIZES=("$@")
if [ ${#SIZES[@]} -eq 0 ]; then
  SIZES=(10000 100000 1000000)
fi

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAXBRIDGE_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j2 --target mizunara >/dev/null
BIN=$PWD/$BUILD_DIR/bin
mkdir -p "$WORK_DIR"

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# Yen with four decimals, exactly, from 1/10000 yen.
yen() { printf "printf('%%s%%d.%%04d', CASE WHEN %s < 0 THEN '-' ELSE '' END, abs(%s) / 10000, abs(%s) %% 10000)" "$1" "$1" "$1"; }
# Runs a command under /usr/bin/time; prints "seconds kilobytes".
measure() {
  /usr/bin/time -f '%e %M' -o "$WORK_DIR/run.time" "$@" >/dev/null
  cat "$WORK_DIR/run.time"
}

echo "| lines | file (MB) | import (s) | sqlite3 .import (s) | ratio | import peak (MB) | generate (s) |"
echo "|---:|---:|---:|---:|---:|---:|---:|"
for lines in "${SIZES[@]}"; do
  dir="$WORK_DIR/$lines"
  if [ ! -f "$dir/journal.csv" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    "$BIN/mizunara" ledger generate "$dir/source.db" --lines "$lines" >/dev/null
    sqlite3 -header -csv "$dir/source.db" "SELECT line_no, date, closing, debit_account, debit_department,
      $(yen debit_amount) AS debit_amount, $(yen debit_tax) AS debit_tax, debit_tax_class, debit_rate,
      debit_business_type, credit_account, credit_department, $(yen credit_amount) AS credit_amount,
      $(yen credit_tax) AS credit_tax, credit_tax_class, credit_rate, credit_business_type
      FROM journal ORDER BY line_no" >"$dir/journal.csv"
    sqlite3 "$dir/source.db" "DELETE FROM journal; VACUUM"
  fi
  imports=()
  peaks=()
  yardsticks=()
  generates=()
  for _ in $(seq "$REPEAT"); do
    cp "$dir/source.db" "$dir/target.db"
    read -r seconds kb < <(measure "$BIN/mizunara" ledger import-journal "$dir/target.db" G2025 "$dir/journal.csv")
    imports+=("$seconds")
    peaks+=("$kb")
    rm -f "$dir/plain.db"
    read -r seconds _ < <(measure sqlite3 "$dir/plain.db" ".mode csv" ".import $dir/journal.csv j")
    yardsticks+=("$seconds")
    rm -f "$dir/generated.db"
    read -r seconds _ < <(measure "$BIN/mizunara" ledger generate "$dir/generated.db" --lines "$lines")
    generates+=("$seconds")
  done
  rm -f "$dir/target.db" "$dir/plain.db" "$dir/generated.db"
  size=$(du -m "$dir/journal.csv" | cut -f1)
  import=$(median "${imports[@]}")
  yardstick=$(median "${yardsticks[@]}")
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$lines" "$size" "$import" "$yardstick" \
    "$(awk -v a="$import" -v b="$yardstick" 'BEGIN {if (b > 0) printf "%.1f", a / b; else print "-"}')" \
    "$(awk -v k="$(median "${peaks[@]}")" 'BEGIN {printf "%.0f", k / 1024}')" "$(median "${generates[@]}")"
done
