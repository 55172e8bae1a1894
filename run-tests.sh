#!/usr/bin/env bash
# Builds everything and runs every test: the Windows tests under Wine and Xvfb, the native ones
# under AddressSanitizer and UndefinedBehaviorSanitizer, then a signed release with its checks.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
# Scratch files of the compiler, the wine server's socket folder and xvfb-run's authority file.
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/deps.sh"
kestrune_need_packages "${KESTRUNE_BUILD_PACKAGES[@]}" "${KESTRUNE_RUN_PACKAGES[@]}" "${KESTRUNE_RELEASE_PACKAGES[@]}"
source "$top/scripts/build.sh"
kestrune_build "$top" native

source "$top/scripts/wine-env.sh"
kestrune_wine_prefix
kestrune_wine_unmanaged
kestrune_wineserver_start
trap kestrune_wineserver_stop EXIT

status=0
( cd "$top/build/native" && ctest --output-on-failure ) || status=1
( cd "$top/build/win" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure ) || status=1
"$top/tests/release/release-test.sh" || status=1
exit $status
