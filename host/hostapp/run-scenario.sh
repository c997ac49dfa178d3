#!/usr/bin/env bash
# One Go run as a user makes it, in the stand-in host under Wine:
#   1. the scenario goes into the plug-in's settings key, as if the user had
#      entered it in the main window last time (scenariokey, through the
#      store's own save; numbers in the Wine user's decimal format, which is
#      how the window reads them);
#   2. the host program loads Duz.tsx, makes the data query, presses the tool
#      button (the main window opens with those values), presses Go, unloads
#      the plug-in and writes the scene it keyed: all its keys as JSON, the
#      rig as a glTF 2.0 asset, its sun path as an SVG diagram;
#   3. the sun-path command computes the same scenario's frames;
#   4. run-report.py summarises the run and compares every key with them;
#   5. check-exports.py checks the glTF asset (the Khronos validator, and its
#      keys against the scene's) and the SVG diagram.
#
#   bash host/hostapp/run-scenario.sh <build folder> <scenario file> <out folder> [report options]
#
# Writes <out>/host.txt (the host program's whole output), query.txt (its
# data query part), scene.json, sun.gltf with sun.bin, sunpath.svg,
# sunpath.csv and run.txt, after removing them and the run's folder
# <out>/plugin-path first: a run that stops early leaves only what it wrote.
# Report options (e.g.
# --tolerance 1e-5) go to run-report.py, whose exit code fails the run when
# the keys disagree. Expects a running Wine session (tools/wine-env.sh,
# wine_session_start); the settings key of its prefix is replaced, and left
# as the plug-in saved it at unload.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 3 ] || { echo "usage: run-scenario.sh <build folder> <scenario file> <out folder> [report options]" >&2; exit 2; }
build=$(cd "$1" && pwd)
scenario=$2
out=$3
shift 3
# What other programs print goes to the terminal through this, so that the
# bytes of a scenario file never reach it as control codes.
printable() { python3 "$here/runfiles.py" printable; }
[ -f "$scenario" ] || { echo "run-scenario: no scenario file $scenario" | printable >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
winrun() { "$root/tools/wine-run" "$@" </dev/null | tr -d '\r'; }
folder=$out/plugin-path
rm -rf "$folder"
rm -f "$out/host.txt" "$out/query.txt" "$out/scene.json" "$out/sun.gltf" "$out/sun.bin" "$out/sunpath.svg" \
  "$out/sunpath.csv" "$out/sunpath.err" "$out/run.txt"

# --- the scenario, into the settings key -------------------------------------
# scenariokey reads the scenario, replaces the key with it through the
# store's own save and prints the arguments of the two checks below. Path is
# a folder the run makes afresh, so the rig gets the default templates
# whatever was saved before: the interactive host, which inherits the key,
# may have written a Lights.dat into the last run's.
winFolder="Z:${folder//\//\\}\\"
plan=$(mktemp "$out/.plan.XXXXXX")
trap 'rm -f "$plan" "$plan.err"' EXIT
status=0
winrun "$build/tools/scenariokey/scenariokey.exe" "$scenario" "$winFolder" >"$plan" 2>"$plan.err" || status=$?
if [ $status -ne 0 ]; then
  printable <"$plan.err" >&2
  exit 2
fi
mkdir "$folder"
sunpathArgs=()
reportArgs=()
hostArgs=()
while IFS= read -r line; do
  case $line in
    "sunpath "*) sunpathArgs+=("${line#sunpath }") ;;
    "report "*) reportArgs+=("${line#report }") ;;
    "host "*) hostArgs+=("${line#host }") ;;
  esac
done <"$plan"
# What the host does not know of the run, for its exports: the frames'
# times, as the sun-path command reads the scenario. When it refuses the
# scenario, the run goes on to show what the plug-in does with it, and the
# command's refusal below ends the check.
timingArgs=()
if timing=$(winrun "$build/tools/sunpath/sunpath.exe" "${sunpathArgs[@]}" --host-timing 2>/dev/null); then
  while IFS= read -r line; do timingArgs+=("$line"); done <<<"$timing"
fi
# The host's scene gets the scenario's north, so that its view, and what is
# made from the scene, show the compass the plug-in turned the rig by.
north=0
for a in "${reportArgs[@]}"; do
  case $a in north=*) north=${a#north=} ;; esac
done

# --- the run ----------------------------------------------------------------
status=0
winrun "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" --tsxapi "$build/host/tsxapi" \
  --auto-ok "${hostArgs[@]}" "${timingArgs[@]}" --query --north "$north" --tool-click --go --unload \
  --write-scene "Z:$out/scene.json" --write-gltf "Z:$out/sun.gltf" --write-sunpath "Z:$out/sunpath.svg" \
  >"$out/host.txt" || status=$?
# The data query's part: what the host printed up to the query's last line.
sed '/^  api level:/q' "$out/host.txt" >"$out/query.txt"
if [ $status -ne 0 ]; then
  printable <"$out/host.txt" >&2
  echo "run-scenario: the host program failed (exit code $status)" >&2
  exit 1
fi

if ! winrun "$build/tools/sunpath/sunpath.exe" "${sunpathArgs[@]}" >"$out/sunpath.csv" 2>"$out/sunpath.err"; then
  # Nothing to compare with; what the plug-in said about the same texts is
  # in the host's output.
  {
    echo "scenario: $scenario"
    grep -A1 '^message box' "$out/host.txt" || true
    echo "the sun-path command refused the scenario: $(tr -d '\r' <"$out/sunpath.err")"
  } | printable >"$out/run.txt"
  rm -f "$out/sunpath.err"
  cat "$out/run.txt"
  exit 1
fi
rm -f "$out/sunpath.err"

python3 "$here/run-report.py" --scenario "$scenario" --host "$out/host.txt" --scene "$out/scene.json" \
  --sunpath "$out/sunpath.csv" --templates "$folder" "${reportArgs[@]}" "${timingArgs[@]}" "$@" \
  >"$out/run.txt" || status=$?
python3 "$here/check-exports.py" --out "$out" --scene "$out/scene.json" "${reportArgs[@]}" "${hostArgs[@]}" \
  "${timingArgs[@]}" >>"$out/run.txt" || status=$?
cat "$out/run.txt"
exit $status
