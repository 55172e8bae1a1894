#!/usr/bin/env bash
# The accessor against Wine's private-profile functions at scale: the parity test of the INI tests
# over five seeds, 2,300 generated files each (about 100,000 operations per seed, 500,000 in all).
#   bench/parity-at-scale.sh [files per seed] [seeds...]
# Needs the Windows build (build/win, as ./run-tests.sh makes it). Stops at the first disagreement,
# printing the file and the operations that led to it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
files="${1:-2300}"
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/wine-env.sh"
kestrune_wine_prefix
kestrune_wineserver_start
trap kestrune_wineserver_stop EXIT

total=0
for seed in "${seeds[@]}"; do
  out="$(KESTRUNE_PARITY_SEED="$seed" KESTRUNE_PARITY_FILES="$files" \
    "$KESTRUNE_WINE" "$top/build/win/ini_tests.exe" --gtest_filter='Parity.*' 2>&1)" || {
    printf '%s\n' "$out"
    exit 1
  }
  line="$(printf '%s\n' "$out" | grep '^Parity with Wine')"
  echo "$line"
  total=$((total + $(printf '%s\n' "$line" | sed -E 's/.*: ([0-9]+) operations.*/\1/')))
done
echo "All agree: $total operations over ${#seeds[@]} seeds"
