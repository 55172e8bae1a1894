#!/usr/bin/env bash
# Builds Kestrune and runs it on a demo browser install at C:\Program Files\Opera in a private
# Wine prefix (build/demo-wine). Without a display it runs under Xvfb, saves a screenshot to
# build/demo/kestrune.png and ends the program.
#
#   ./run-demo.sh           keeps the demo install, and what earlier runs changed in it
#   ./run-demo.sh --fresh   starts over with a new prefix and the demo install as shipped
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

fresh=0
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=1 ;;
    -h|--help) sed -n '2,7s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "Unknown option: $arg (try --help)" >&2; exit 2 ;;
  esac
done

headless=0
[ -z "${DISPLAY:-}" ] && headless=1

source "$top/scripts/deps.sh"
packages=("${KESTRUNE_BUILD_PACKAGES[@]}" "${KESTRUNE_RUN_PACKAGES[@]}")
[ $headless -eq 1 ] && packages+=(imagemagick)
kestrune_need_packages "${packages[@]}"

# The compiler's scratch files, the wine server's socket folder and xvfb-run's authority file go
# to TMPDIR: keep it in the tree.
export TMPDIR="$top/build/demo/tmp"
mkdir -p "$TMPDIR"

source "$top/scripts/build.sh"
kestrune_build "$top"

export KESTRUNE_WINE_ROOT="$top/build/demo-wine"
source "$top/scripts/wine-env.sh"
source "$top/scripts/demo.sh"

if [ $fresh -eq 1 ] && [ -d "$KESTRUNE_WINE_ROOT" ]; then
  echo "Starting over: removing $KESTRUNE_WINE_ROOT" >&2
  kestrune_wineserver_stop
  rm -rf "$KESTRUNE_WINE_ROOT" "$TMPDIR"
  mkdir -p "$TMPDIR"
fi
kestrune_wine_prefix
kestrune_demo_layout "$top"
echo "Demo install: $KESTRUNE_DEMO_DIR" >&2

trap kestrune_wineserver_stop EXIT
if [ $headless -eq 1 ]; then
  png="$top/build/demo/kestrune.png"
  xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c 'source "$1/scripts/wine-env.sh" && source "$1/scripts/demo.sh" &&
             kestrune_demo_capture kestrune.exe Kestrune "$2"' _ "$top" "$png"
else
  kestrune_demo_wine_captions off
  kestrune_demo_exec kestrune.exe
fi
