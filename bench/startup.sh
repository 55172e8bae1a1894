#!/usr/bin/env bash
# Start-up time of kestrune.exe against the floor of the window it must show: a plain program that
# makes the same windows (class, style, size, text, font, manifest) with plain CreateWindowExW
# calls, compiled from a probe of the program's own window tree (bench/startup_probe.cpp,
# bench/startup/floor.cpp), so that it follows the layout as it changes; then against a minimal
# window program with the same manifest, the same system libraries, a menu and a tab control
# (bench/startup/reference.cpp). Under Wine and Xvfb. Builds the release programs, lays out the
# demo browser install with kestrune.exe in it, and starts each pair by turns until each window is
# shown and answers a message.
#
#   bench/startup.sh [runs]     (default 15 starts of each)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/deps.sh"
kestrune_need_packages "${KESTRUNE_BUILD_PACKAGES[@]}" "${KESTRUNE_RUN_PACKAGES[@]}"
source "$top/scripts/build.sh"
kestrune_build "$top" >/dev/null

# Both must load the same system libraries, or the comparison says nothing.
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort; }
if ! diff <(imports "$top/build/win/kestrune.exe") <(imports "$top/build/win/startup_reference.exe") >/dev/null; then
  echo "warning: the two programs import different libraries:" >&2
  diff <(imports "$top/build/win/kestrune.exe") <(imports "$top/build/win/startup_reference.exe") >&2 || true
fi

# A browser install as the demo lays it out, and the reference in a folder of its own.
bench="$top/build/bench-startup"
rm -rf "$bench"
mkdir -p "$bench/Opera" "$bench/reference"
cp -r "$top/demo/opera/." "$bench/Opera/"
cp "$top/build/win/kestrune.exe" "$top/build/win/Opera.exe" "$bench/Opera/"
cp "$top/build/win/startup_reference.exe" "$bench/reference/"

source "$top/scripts/wine-env.sh"
kestrune_wine_prefix
kestrune_wine_unmanaged
kestrune_wineserver_start
trap kestrune_wineserver_stop EXIT
win() { echo "Z:$1" | tr '/' '\\'; }

# The floor: the program's windows as it shows them at start, probed in the demo install, then
# made again by a plain program compiled from what the probe found.
mkdir -p "$bench/floor" "$bench/probe"
cp -r "$top/demo/opera/." "$bench/probe/"
xvfb-run -a -s "-screen 0 1280x1024x24" "$KESTRUNE_WINE" "$top/build/win/startup_probe.exe" \
  "$(win "$bench/probe/kestrune.exe")" "$(win "$bench/floor/floor_windows.inc")"
x86_64-w64-mingw32-windres -c 65001 -I "$top/app/resources" "$top/bench/startup/reference.rc" -O coff \
  -o "$bench/floor/floor.res"
x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -municode -mwindows -static -I "$bench/floor" \
  "$top/bench/startup/floor.cpp" "$bench/floor/floor.res" -o "$bench/floor/startup_floor.exe" \
  -lcomctl32 -lcomdlg32 -lshell32 -lole32 -luuid -luxtheme -lgdi32 -luser32
if ! diff <(imports "$top/build/win/kestrune.exe") <(imports "$bench/floor/startup_floor.exe") >/dev/null; then
  echo "warning: the program and the floor import different libraries" >&2
fi
echo "against the floor (the same windows, made plainly):"
xvfb-run -a -s "-screen 0 1280x1024x24" "$KESTRUNE_WINE" "$top/build/win/startup_bench.exe" \
  "$(win "$bench/Opera/kestrune.exe")" "$(win "$bench/floor/startup_floor.exe")" "$runs" |
  sed -e 's/^ratio program \/ reference: \([0-9.]*\) (target at most 1.2)/ratio program \/ floor: \1 (target at most 1.1)/' \
      -e 's/^until the first wait/floor: until the first wait/'
echo "against a minimal window program:"
xvfb-run -a -s "-screen 0 1280x1024x24" "$KESTRUNE_WINE" "$top/build/win/startup_bench.exe" \
  "$(win "$bench/Opera/kestrune.exe")" "$(win "$bench/reference/startup_reference.exe")" "$runs"
