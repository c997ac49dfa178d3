#!/usr/bin/env bash
# A Go that runs the host out of memory: the year's tenth (three lights,
# intensities) with the host library held to 2 MB more than it holds before
# the click. The call that finds no memory fails, the plug-in reports it in
# its usual words, the host goes on to write the scene, and the scene holds
# every key written before, as valid JSON.
#   bash tests/host/hostapp/out-of-memory.sh <build folder> <out folder>
# Expects a running Wine session (tools/wine-env.sh, wine_session_start).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
winrun() { "$root/tools/wine-run" "$@" </dev/null | tr -d '\r'; }
winOut="Z:${out//\//\\}\\"
rm -f "$out/scene.json" "$out/host.txt"
winrun "$build/tools/scenariokey/scenariokey.exe" "$root/tools/scenarios/year-tenth.scenario" "$winOut" >/dev/null
status=0
winrun "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" --tsxapi "$build/host/tsxapi" \
  --auto-ok --query --tool-click --allocation-limit 2 --go --unload --write-scene "${winOut}scene.json" \
  >"$out/host.txt" || status=$?
cat "$out/host.txt"
python3 - "$out/host.txt" "$out/scene.json" "$status" <<'PY'
import json, re, sys
host, scene, status = open(sys.argv[1]).read(), sys.argv[2], int(sys.argv[3])
def fail(why):
    sys.exit("out-of-memory: " + why)
if status != 0:
    fail("the host ended with exit code %d" % status)
report = ('message box "Error" (error; OK):\n'
          '  The host failed in tsxSobjSetFrame (exception code 0xE0545358)\n'
          'go (Go button of "Kelvane"):\n  done in ')
if report not in host:
    fail("no failure report of the plug-in before Go's end")
keys = int(re.search(r"^  scene: ([0-9]+) keys", host, re.M).group(1))
if not 0 < keys < 4 * 52560:
    fail("the run was not cut short (%d keys)" % keys)
if not re.search(r"^write scene: .* \([0-9.]+ MB in [0-9.]+ s\)$", host, re.M):
    fail("the scene was not written")
def count(nodes):
    return sum(len(n["keys"]) + count(n.get("children", [])) for n in nodes)
written = count(json.load(open(scene))["nodes"])
if written != keys:
    fail("the scene's JSON holds %d keys, the host %d" % (written, keys))
print("out-of-memory: the run stopped at %d keys with the plug-in's report; the scene holds them all" % keys)
PY
