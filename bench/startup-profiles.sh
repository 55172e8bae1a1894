#!/usr/bin/env bash
# Start-up time of kestrune.exe in a demo install whose Profiles.ini registers 10,000 profiles,
# against the same program in one that registers 10 (the selector lists them all), under Wine and
# Xvfb, started by turns until each window is shown and answers a message (target: at most 1.2).
#
#   bench/startup-profiles.sh [runs]     (default 15 starts of each)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/deps.sh"
kestrune_need_packages "${KESTRUNE_BUILD_PACKAGES[@]}" "${KESTRUNE_RUN_PACKAGES[@]}"
source "$top/scripts/build.sh"
kestrune_build "$top" >/dev/null

bench="$top/build/bench-startup-profiles"
rm -rf "$bench"
for n in 10 10000; do
  mkdir -p "$bench/Opera$n"
  cp -r "$top/demo/opera/." "$bench/Opera$n/"
  cp "$top/build/win/kestrune.exe" "$top/build/win/Opera.exe" "$bench/Opera$n/"
  # The registry of n profiles, as creation writes it.
  awk -v n="$n" 'BEGIN {
    printf "[General]\r\nOpera Ini=C:\\Program Files\\Opera\\\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=%d\r\n", n
    for (i = 1; i <= n; i++) printf "Num%d=Profile %d\r\n", i, i
    for (i = 1; i <= n; i++)
      printf "[Profile %d]\r\nOpera Path=C:\\Program Files\\Opera\r\nProfile Path=C:\\Program Files\\Opera\\Profiles\\Profile %d\r\n", i, i
  }' >"$bench/Opera$n/Profiles.ini"
done

source "$top/scripts/wine-env.sh"
kestrune_wine_prefix
kestrune_wine_unmanaged
kestrune_wineserver_start
trap kestrune_wineserver_stop EXIT
win() { echo "Z:$1" | tr '/' '\\'; }
echo "program: 10,000 profiles; reference: the same program with 10 profiles"
xvfb-run -a -s "-screen 0 1280x1024x24" "$KESTRUNE_WINE" "$top/build/win/startup_bench.exe" \
  "$(win "$bench/Opera10000/kestrune.exe")" "$(win "$bench/Opera10/kestrune.exe")" "$runs"
