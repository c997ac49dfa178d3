#!/usr/bin/env bash
# Pictures of the plug-in for the README and for review: builds the Windows
# programs, loads Duz.tsx into the stand-in host under Wine with a place
# already entered, presses the tool button (left, then right) and writes
# docs/main-window.png and docs/about-box.png; a second run with all three
# lights and their intensities keyed presses Go and writes the host with the
# drawn run and the main window over its view (docs/host.png), and the same
# scrubbed to the middle of the day with the main window closed
# (docs/host-scrub.png); then the location picker with the starter list of capitals, made by its window
# tests' picture step: docs/locator.png (the whole map, an entry chosen),
# docs/locator-list.png (the list dropped down), docs/locator-zoomed.png.
#   bash host/hostapp/make-screenshots.sh [build folder]
# KELVANE_WINEPREFIX chooses the Wine prefix (default build/wineprefix); the
# settings key of that prefix is set to the values shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${1:-build/win32}
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" -j "${KELVANE_JOBS:-$(nproc)}" --target Duz kelvane-host tsxapi locator_window_test
source tools/wine-env.sh
wine_session_start
trap wine_session_stop EXIT

key='HKCU\SOFTWARE\Vandrel\Kelvane'
wine reg delete "$key" /f >/dev/null 2>&1 || true
setting() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; }
# In the store's load order: a value missing on the way ends the load.
setting WinPosAA REG_DWORD 520
setting WinPosAB REG_DWORD 110
setting WinPosBA REG_DWORD 210
setting WinPosBB REG_DWORD 0
setting SetOpnB REG_DWORD 1
setting SetOpnC REG_DWORD 1
setting SetOpnD REG_DWORD 1
setting SetOpnE REG_DWORD 1
setting Longitude REG_SZ "46.03"
setting Latitude REG_SZ "14.30"
setting NorthInScene REG_SZ "90"
setting NnS REG_DWORD 1
setting EnW REG_DWORD 1
setting TimeZone REG_DWORD 1
setting LocalSolarTime REG_DWORD 0
setting StartMonthIdx REG_DWORD 5
setting StartDayIdx REG_DWORD 20
setting StartHour REG_SZ "05:00"
setting EndMonthIdx REG_DWORD 5
setting EndDayIdx REG_DWORD 20
setting EndHour REG_SZ "21:30"
setting UseStopDate REG_DWORD 1
setting FrameCount REG_DWORD 1
setting FrameStep REG_SZ "15"
setting FrameStepUnit REG_DWORD 0

shots=$(mktemp -d "$root/build/screenshots.XXXXXX")
tools/wine-run "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" \
  --tsxapi "$build/host/tsxapi" --auto-ok --query --screenshots "Z:$shots" --unload </dev/null | tr -d '\r'

# The run: the settings the first run saved at unload, with the reflection
# light and the intensities keyed, Lights.dat's folder a scratch one (no
# templates: the defaults), and the main window moved over the view's
# charts so that the sky stays in sight.
setting WinPosAA REG_DWORD 636
setting WinPosAB REG_DWORD 118
setting Path REG_SZ "Z:${shots//\//\\}\\"
setting MiscA REG_DWORD 1
setting MiscB REG_DWORD 1
setting MiscC REG_DWORD 1
setting MiscD REG_DWORD 1
tools/wine-run "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" \
  --tsxapi "$build/host/tsxapi" --auto-ok --query --north 90 --tool-click --go --picture "Z:$shots/run.bmp" \
  --close-main-window --frame 33 --picture "Z:$shots/scrub.bmp" --unload </dev/null | tr -d '\r'
mkdir -p docs
convert "$shots/main.bmp" docs/main-window.png
convert "$shots/about.bmp" docs/about-box.png
convert "$shots/run.bmp" docs/host.png
convert "$shots/scrub.bmp" docs/host-scrub.png
KELVANE_SCREENSHOTS="Z:$shots" tools/wine-run "$build/tests/locator/locator_window_test.exe" --gtest_brief=1 \
  --gtest_also_run_disabled_tests --gtest_filter=LocatorScreenshots.* </dev/null | tr -d '\r'
for picture in locator locator-list locator-zoomed; do convert "$shots/$picture.bmp" "docs/$picture.png"; done
rm -rf "$shots"
echo "screenshots: docs/main-window.png docs/about-box.png docs/host.png docs/host-scrub.png docs/locator.png docs/locator-list.png docs/locator-zoomed.png"
