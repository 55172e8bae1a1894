#!/usr/bin/env bash
# The backup benchmark: zip_bench.exe under Wine writes and extracts an archive of a 100 MB folder,
# bench/zip_reference.py does the same with Python's zipfile; prints both and the ratios.
#   bench/zip.sh            (after a build; run by bench/run.sh, which starts the Wine server)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
work="$top/build/bench/zip"
mkdir -p "$work"
source "$top/scripts/wine-env.sh"
ours="$(cd "$top/build/win" && "$KESTRUNE_WINE" ./zip_bench.exe "Z:${work//\//\\}" | tr -d "\r")"
theirs="$(python3 "$top/bench/zip_reference.py" "$work")"
echo "Kestrune:"; sed 's/^/  /' <<<"$ours"
echo "Python zipfile:"; sed 's/^/  /' <<<"$theirs"
value() { sed -nE "s/^$1: ([0-9.]+)$/\\1/p" <<<"$2"; }
for step in write extract; do
  awk -v a="$(value $step "$ours")" -v b="$(value $step "$theirs")" -v s="$step" \
      'BEGIN { printf "%s: ratio kestrune / python zipfile %.2f (target <= 1.2)\n", s, a / b }'
done
awk -v a="$(value extract "$ours")" -v b="$(value "plain writes" "$ours")" \
    'BEGIN { printf "extract against plain writes of the files: ratio %.2f (report)\n", a / b }'
rm -rf "$work/kestrune-out" "$work/python-out"
