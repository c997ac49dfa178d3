#!/usr/bin/env bash
# The main job: builds the Windows programs, loads Duz.tsx into the stand-in
# host under Wine and makes a Go run as a user would: the scenario's place and
# span are in the settings key, the host program makes the data query,
# presses the tool button (the main window opens), presses Go, writes the
# scene with all its keys and unloads the plug-in. The results go to out/:
# query.txt (the data query), host.txt (all the host printed), scene.json,
# sun.gltf with sun.bin (the rig as a glTF 2.0 asset), sunpath.svg (its sun
# path), sunpath.csv (the sun-path command's frames for the same scenario)
# and run.txt (the summary, printed; the run fails when a key disagrees with
# the sun-path command or an export with the scene).
#   bash tools/main.sh [scenario]     (a file, or the name of one in
#                                      tools/scenarios/; default "default")
# KELVANE_MAIN_BUILD=<dir> builds there instead of the win32 preset's folder;
# KELVANE_WINEPREFIX chooses the Wine prefix (default build/wineprefix).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scenario=${1:-default}
if [ ! -f "$scenario" ] && [ -f "$root/tools/scenarios/${scenario%.scenario}.scenario" ]; then
  scenario=$root/tools/scenarios/${scenario%.scenario}.scenario
fi
if [ ! -f "$scenario" ]; then
  echo "main: no scenario file $scenario; the shipped ones:" \
    $(cd "$root/tools/scenarios" && ls *.scenario | sed 's/\.scenario$//') >&2
  exit 2
fi
scenario=$(cd "$(dirname "$scenario")" && pwd)/$(basename "$scenario")
scenario=${scenario#"$root"/}
cd "$root"
bash tools/install-deps.sh
build=${KELVANE_MAIN_BUILD:-build/win32}
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" -j "${KELVANE_JOBS:-$(nproc)}"
source tools/wine-env.sh
wine_session_start
trap wine_session_stop EXIT
mkdir -p out
# The host answers the plug-in's message boxes itself (--auto-ok), so a
# failure report shows in the output instead of waiting for a user.
# The run clears its own files first, so what is shown below is this run's:
# a refused scenario or a failed host has said why on stderr and left no
# summary.
status=0
bash host/hostapp/run-scenario.sh "$build" "$scenario" out >/dev/null || status=$?
if [ -f out/run.txt ]; then
  echo "main: out/query.txt"
  cat out/query.txt
  echo "main: out/run.txt (also out/scene.json, out/sun.gltf with out/sun.bin, out/sunpath.svg, out/sunpath.csv, out/host.txt)"
  cat out/run.txt
fi
exit $status
