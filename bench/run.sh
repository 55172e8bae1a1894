#!/usr/bin/env bash
# Every benchmark in one run, then one table of their figures beside their targets.
#   bench/run.sh            (builds the Windows tree; runs under Wine and Xvfb; a few minutes)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR" "$top/build/bench"
source "$top/scripts/deps.sh"
kestrune_need_packages "${KESTRUNE_BUILD_PACKAGES[@]}" "${KESTRUNE_RUN_PACKAGES[@]}"
source "$top/scripts/build.sh"
kestrune_build "$top" >/dev/null
out="$top/build/bench"

# The start-up benchmark lays out its own demo install and manages its own Wine server.
"$top/bench/startup.sh" 15 >"$out/startup.txt" 2>&1 || true
"$top/bench/startup-profiles.sh" 15 >"$out/startup-profiles.txt" 2>&1 || true

source "$top/scripts/wine-env.sh"
kestrune_wine_prefix
kestrune_wineserver_start
trap kestrune_wineserver_stop EXIT
for b in ini_bench custom_tab_bench creation_bench memory_bench scale_bench; do
  (cd "$top/build/win" && xvfb-run -a -s "-screen 0 1280x1024x24" "$KESTRUNE_WINE" "./$b.exe" >"$out/$b.txt" 2>&1) || true
done
"$top/bench/zip.sh" >"$out/zip_bench.txt" 2>&1 || true

row() { printf '%-34s | %-66s | %s\n' "$1" "$2" "$3"; }
figure() {  # file, pattern: the first matching line's "ratio ..." part
  local line
  line="$(grep -m1 -E "$2" "$out/$1" 2>/dev/null || true)"
  [ -n "$line" ] || { echo "(no figure: see build/bench/$1)"; return; }
  sed -E 's/.*ratio[^0-9]*([0-9.]+).*/\1/' <<<"$line"
}
echo
row "figure" "measured (ratio against the reference)" "target"
row "----------------------------------" "------------------------------------------------------------------" "------"
row "start-up to the visible window" "$(figure startup.txt 'ratio program / floor') x the same windows made plainly (the floor)" "<= 1.1"
row "start-up, minimal window" "$(figure startup.txt 'ratio program / reference') x a minimal Win32 window program" "<= 1.2 (1.3)"
row "start-up until all pages are made" "$(figure startup.txt '^until the first wait for input') x the minimal program, until each first waits for input" "(report)"
row "start-up, 10,000 profiles" "$(figure startup-profiles.txt 'ratio program') x start-up with 10 profiles" "<= 1.2"
row "INI reads" "$(figure ini_bench.txt 'reads') x Wine's GetPrivateProfileStringW" "<= 1.0"
row "INI writes" "$(figure ini_bench.txt 'writes') x Wine's WritePrivateProfileStringW" "<= 1.5"
row "INI fresh load of 100 KB" "$(figure ini_bench.txt 'fresh load.*scanning') x reading and scanning for line ends" "<= 1.5"
row "INI fresh load, against lines" "$(figure ini_bench.txt 'fresh load.*splitting') x reading and splitting into lines" "<= 2.0"
row "profile names, 10,000 profiles" "$(figure scale_bench.txt 'profile names') x the names of 1,000 profiles" "<= 12"
row "Customize Apply, 13 rows of 10 MB" "$(figure scale_bench.txt 'Customize Apply') x one flushed rewrite of the file" "<= 2"
row "File > Update, 1,000 folders" "$(figure scale_bench.txt 'Update.*100 folders') x File > Update over 100 folders" "<= 12"
row "File > Update against rewrites" "$(figure scale_bench.txt 'Update.*flushed rewrite') x a flushed rewrite per profile file and of the registry" "<= 2"
row "Rename, 20 MB among 1,000" "$(figure scale_bench.txt 'Rename.*its floor') x moving the folder and two flushed rewrites" "<= 2"
row "Rename, with the others' files read" "$(figure scale_bench.txt 'Rename.*reading the other') x the floor and reading the other 999 settings files" "(report)"
row "Rename, 20 MB against 2 MB" "$(figure scale_bench.txt 'Rename.*2 MB:') x the same rename of a 2 MB file" "<= 12"
row "keystroke in the selector" "$(figure custom_tab_bench.txt "tab's and the toolbar's") x Wine's reads of both tabs (same values)" "<= 1.0"
row "keystroke, every control changes" "$(grep -E "tab's and the toolbar's" "$out/custom_tab_bench.txt" | sed -n 2p | sed -E 's/.*ratio[^0-9]*([0-9.]+).*/\1/') x Wine's reads of both tabs" "<= 1.0"
row "creation, 20 MB + 5 MB files" "$(figure creation_bench.txt 'ratio creation / flushed') x CopyFileW of the same files, each flushed" "<= 1.5"
row "creation, against unflushed copies" "$(figure creation_bench.txt 'unflushed') x CopyFileW of the same files, not flushed" "(report)"
row "creation, less its tabs' load" "$(grep -m1 -E "load of the new profile's tabs" "$out/creation_bench.txt" | sed -E 's/.*CopyFileW ([0-9.]+).*/\1/') x flushed CopyFileW, before the tabs show the new profile" "(report)"
row "backup of 100 MB, 2,207 files" "$(figure zip_bench.txt '^write: ratio') x Python's zipfile writing the same files (level 6)" "<= 1.2"
row "restore of that backup" "$(figure zip_bench.txt '^extract: ratio kestrune / python') x Python's zipfile extractall" "<= 1.2"
row "restore, against plain writes" "$(figure zip_bench.txt 'against plain writes') x CreateFileW and WriteFile of the same files" "(report)"
row "peak memory after ten profiles" "$(figure memory_bench.txt 'ratio peak') x the minimal window program's peak" "(report)"
echo
echo "Full outputs: build/bench/*.txt"
