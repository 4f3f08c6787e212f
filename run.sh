#!/usr/bin/env bash
# Installs what is missing, builds, creates a sample ledger and runs the main
# job unattended: TaxBridgePlus, launched as the accounting application does,
# answered by an answers file through the in-memory window system.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target TaxBridgePlus TaxBridgeStd TaxBridgeWing mizunara

out="$PWD/out"
mkdir -p "$out"
rm -f "$out/ledger.db" "$out/transcript.jsonl"

# Windows form of a host path under the default drive map (Z: is /).
winpath() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }

build/bin/mizunara ledger create "$out/ledger.db" --sample corporation

report="$out/report.xml"
cat > "$out/answers.txt" <<ANSWERS
# Accept the remembered months and name the report file, then run (F12).
set 1008 $(winpath "$report")
key F12
ANSWERS

export LEDGER_DB="$out/ledger.db"
export TAXBRIDGE_UI=memory
export TAXBRIDGE_ANSWERS="$out/answers.txt"
export TAXBRIDGE_TRANSCRIPT="$out/transcript.jsonl"

echo "What the user saw (also in out/transcript.jsonl):"
status=0
build/bin/mizunara launch TaxBridgePlus || status=$?

if [ -f "$report" ]; then
  echo
  echo "Read the report: build/bin/mizunara report show $report"
fi
exit "$status"
