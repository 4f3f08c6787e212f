#!/usr/bin/env bash
# Times `mizunara ledger import-journal` on journal files of generated
# ledgers and reports its peak memory; prints a Markdown table. The file of
# each size is the journal of a generated corporation written as CSV; it is
# imported into a copy of that ledger with its journal emptied.
#
#   bench/import_benchmark.sh [LINES...]       default: 100000 1000000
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
  SIZES=(100000 1000000)
fi

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAXBRIDGE_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j2 --target mizunara >/dev/null
BIN=$PWD/$BUILD_DIR/bin
mkdir -p "$WORK_DIR"

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# Yen with four decimals, exactly, from 1/10000 yen.
yen() { printf "printf('%%s%%d.%%04d', CASE WHEN %s < 0 THEN '-' ELSE '' END, abs(%s) / 10000, abs(%s) %% 10000)" "$1" "$1" "$1"; }

echo "| lines | file (MB) | import (s) | peak (MB) |"
echo "|---:|---:|---:|---:|"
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
  times=()
  peaks=()
  for _ in $(seq "$REPEAT"); do
    cp "$dir/source.db" "$dir/target.db"
    /usr/bin/time -f '%e %M' -o "$dir/import.time" \
      "$BIN/mizunara" ledger import-journal "$dir/target.db" G2025 "$dir/journal.csv" >/dev/null
    read -r seconds kb <"$dir/import.time"
    times+=("$seconds")
    peaks+=("$kb")
  done
  size=$(du -m "$dir/journal.csv" | cut -f1)
  printf '| %s | %s | %s | %s |\n' "$lines" "$size" "$(median "${times[@]}")" \
    "$(awk -v k="$(median "${peaks[@]}")" 'BEGIN {printf "%.0f", k / 1024}')"
done
