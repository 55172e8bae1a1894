#!/usr/bin/env bash
# Takes the screenshots that the window tests can save (tests/Screenshot.h) and puts them into
# docs/screenshots as PNGs. Run after a build of build/win.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/deps.sh"
kestrune_need_packages "${KESTRUNE_RUN_PACKAGES[@]}" imagemagick
source "$top/scripts/wine-env.sh"
kestrune_wine_prefix
shots="$top/build/screenshots"
rm -rf "$shots"
mkdir -p "$shots"
export KESTRUNE_SCREENSHOTS="Z:${shots//\//\\}"
kestrune_wineserver_start
trap kestrune_wineserver_stop EXIT
run() {  # test program, filter
  (cd "$top/build/win" && xvfb-run -a -s "-screen 0 1280x1024x24" "$KESTRUNE_WINE" "./$1" --gtest_filter="$2" >/dev/null)
}
run upgrade_tests.exe 'UpgradeTest.ListsTheVisibleDirectSubfoldersAndTicksThoseThatNeedTheUpgrade:UpgradeTest.ButtonsHoldTheirCaptionsInEveryFont'
run registry_tests.exe 'DeletionTest.NoInTheShellsConfirmationChangesNothing'
# Every page at 8 and 12 points, in English and German (page-<page>[-de]-<size>pt.png).
run app_tests.exe 'MainWindowTest.EveryCaptionFitsAtEveryFontSizeInEveryLanguage'
# Every page and dialog at 144 DPI (dpi-144-<page or dialog>.png).
run app_tests.exe 'MainWindowTest.MainWindowAndDialogsAreLaidOutAgainAtTheNewDpiAndBack'
# The new-button dialog at 8 and 12 points, in English and German (new-button[-de]-<size>pt.png).
run toolbar_tests.exe 'ToolbarTest.DialogShowsItsTitleWholeInEnglishAndGerman'
# The progress window of a backup (backup-progress.png).
run backup_tests.exe 'BackupWindow.CancelLeavesNothing'
# Every tab and dialog of one end-to-end run (e2e-*.png).
run e2e_tests.exe 'EndToEnd.*:EndToEndReadOnly.*'
for bmp in "$shots"/*.bmp; do
  convert "$bmp" "$top/docs/screenshots/$(basename "${bmp%.bmp}").png"
  echo "$top/docs/screenshots/$(basename "${bmp%.bmp}").png"
done
