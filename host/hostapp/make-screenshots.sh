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
# settings key of that prefix is replaced with the values shown, through the
# main job's scenario writer (tools/scenariokey), one scenario a run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${1:-build/win32}
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" -j "${KELVANE_JOBS:-$(nproc)}" --target Duz kelvane-host tsxapi scenariokey \
  locator_window_test
source tools/wine-env.sh
wine_session_start
trap wine_session_stop EXIT

shots=$(mktemp -d "$root/build/screenshots.XXXXXX")
winShots="Z:${shots//\//\\}\\"
# The settings key of the prefix gets the scenario in full, written by the
# store's own save (scenariokey replaces the key), Path being the scratch
# folder: it holds no Lights.dat, so the rig gets the default templates.
scenario() {  # name, then the scenario's lines
  local file="$shots/$1.scenario"
  shift
  printf '%s\n' "$@" >"$file"
  winrun "$build/tools/scenariokey/scenariokey.exe" "Z:$file" "$winShots" >/dev/null
}
# The place and day every picture shows: 46.03 N 14.30 E in zone 1, north
# in the scene 90 degrees, 21 June from 05:00 to 21:30 every 15 minutes.
day=("lat 46.03" "lat-hemi N" "long 14.30" "long-hemi E" "zone 1" "north 90" "solar no"
  "start-month 6" "start-day 21" "start-hour 05:00" "end-month 6" "end-day 21" "end-hour 21:30"
  "step 15" "unit Minut" "location-window-left 210" "location-window-top 0"
  "location-section open" "time-section open" "animation-section open" "options-section open")

# The main window with the day entered, then its about box.
scenario main "${day[@]}" "main-window-left 520" "main-window-top 110" \
  "intensity no" "light2 yes" "reflection no" "clear-lights yes"
winrun "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" \
  --tsxapi "$build/host/tsxapi" --auto-ok --query --screenshots "Z:$shots" --unload

# The run: all three lights with their intensities keyed, and the main
# window moved over the view's charts so that the sky stays in sight.
scenario run "${day[@]}" "main-window-left 636" "main-window-top 118" \
  "intensity yes" "light2 yes" "reflection yes" "clear-lights yes"
winrun "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" \
  --tsxapi "$build/host/tsxapi" --auto-ok --query --north 90 --tool-click --go --picture "Z:$shots/run.bmp" \
  --close-main-window --frame 33 --picture "Z:$shots/scrub.bmp" --unload
mkdir -p docs
convert "$shots/main.bmp" docs/main-window.png
convert "$shots/about.bmp" docs/about-box.png
convert "$shots/run.bmp" docs/host.png
convert "$shots/scrub.bmp" docs/host-scrub.png
KELVANE_SCREENSHOTS="Z:$shots" winrun "$build/tests/locator/locator_window_test.exe" --gtest_brief=1 \
  --gtest_also_run_disabled_tests --gtest_filter=LocatorScreenshots.*
for picture in locator locator-list locator-zoomed; do convert "$shots/$picture.bmp" "docs/$picture.png"; done
rm -rf "$shots"
echo "screenshots: docs/main-window.png docs/about-box.png docs/host.png docs/host-scrub.png docs/locator.png docs/locator-list.png docs/locator-zoomed.png"
