#!/usr/bin/env bash
# The year in minutes through the real window: Duz.tsx in the stand-in host
# under Wine, the scenario in the settings key, the tool button, Go pressed
# in the main window, the scene written as JSON; for the year
# (tools/scenarios/year.scenario: 525,600 frames stepped in minutes, three
# lights, intensities keyed) and its first tenth (year-tenth.scenario).
#   bash tools/bench/year.sh [repetitions]      (default 3)
#
# Prints for each: frames, the click's time (from the click on Go until it
# returns with the last key written), ns per frame, the plug-in's own share
# and the host's, the working set's peak and its growth per stored key, and
# the time and size of the scene's JSON; then the ratio of the year's time to
# its tenth's. Figures are the median of the repetitions, with their range.
#
# The plug-in's share is the click's time less the time spent inside the
# host's calls, both from a second run of the same scenario in which
# tsxapi.dll counts that time with the processor's time stamp counter
# (KELVANE_TSXAPI_TIMING=1, kvHostCallSeconds; each interval less what a
# pair of readings adds by itself). The click's time reported is the first
# run's, which counts nothing; what counting adds to a call is printed too:
# about half of it falls outside the intervals, on the plug-in's side.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
runs=${1:-3}
source tools/bench/win32-bench.sh Duz kelvane-host tsxapi scenariokey

# One run of the host program; its output goes to $work/<name>.txt.
run() {
  local scenario=$1 timing=$2 name=$3
  shift 3
  winrun "$build/tools/scenariokey/scenariokey.exe" "tools/scenarios/$scenario.scenario" "$winWork" >/dev/null
  KELVANE_TSXAPI_TIMING=$timing winrun "$build/host/hostapp/kelvane-host.exe" \
    --plugin "$build/plugin/Duz.tsx" --tsxapi "$build/host/tsxapi" --auto-ok --query --tool-click --go "$@" --unload \
    >"$work/$name.txt"
  rm -f "$work/scene.json"
}

echo "year-bench: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; $runs repetitions"
for rep in $(seq 1 "$runs"); do
  for scenario in year-tenth year; do
    run "$scenario" 0 "$scenario-$rep" --write-scene "Z:$work/scene.json"
    run "$scenario" 1 "$scenario-$rep-timed"
  done
done

python3 - "$work" "$runs" <<'PY'
import re
import statistics
import sys

work, runs = sys.argv[1], int(sys.argv[2])


def grab(text, pattern, name):
    m = re.search(pattern, text, re.M)
    if not m:
        sys.exit("year-bench: no %s in the host's output:\n%s" % (name, text))
    return m.groups()


def spread(values, fmt):
    return "%s (%s .. %s)" % (fmt % statistics.median(values), fmt % min(values), fmt % max(values))


medians = {}
for scenario in ("year-tenth", "year"):
    rows = []
    for rep in range(1, runs + 1):
        plain = open("%s/%s-%d.txt" % (work, scenario, rep)).read()
        timed = open("%s/%s-%d-timed.txt" % (work, scenario, rep)).read()
        go = float(grab(plain, r"^  done in ([0-9.]+) s", "Go time")[0])
        frames = int(grab(plain, r"^  rig SUN: ([0-9]+) keys", "rig")[0])
        keys = int(grab(plain, r"^  scene: ([0-9]+) keys", "key count")[0])
        before, peak = map(float, grab(plain, r"^  working set: ([0-9.]+) MB before the click, ([0-9.]+) MB at its peak",
                                       "working set"))
        json_mb, json_s = map(float, grab(plain, r"^write scene: .* \(([0-9.]+) MB in ([0-9.]+) s\)", "scene write"))
        go_timed = float(grab(timed, r"^  done in ([0-9.]+) s", "Go time")[0])
        calls, host = grab(timed, r"^  host calls: ([0-9]+), ([0-9.]+) s inside them", "host time")
        calls, host = int(calls), float(host)
        rows.append(dict(go=go, frames=frames, ns=go / frames * 1e9, plugin=(go_timed - host) / frames * 1e9,
                         host=host / frames * 1e9, counting=(go_timed - go) / calls * 1e9, calls=calls,
                         peak=peak, per_key=(peak - before) * 1024 * 1024 / keys, json_s=json_s,
                         json_mb=json_mb, keys=keys))
    col = lambda k: [r[k] for r in rows]
    medians[scenario] = statistics.median(col("go"))
    print("%s: %d frames, %d keys, %d host calls" % (scenario, rows[0]["frames"], rows[0]["keys"], rows[0]["calls"]))
    print("  Go, click to last key   %s s" % spread(col("go"), "%.3f"))
    print("  per frame               %s ns" % spread(col("ns"), "%.0f"))
    print("  counted run, per frame  plug-in %s ns, host %s ns (counting adds %s ns a call)" % (
        spread(col("plugin"), "%.0f"), spread(col("host"), "%.0f"), spread(col("counting"), "%.0f")))
    print("  working set at its peak %s MB, %s bytes per stored key" % (
        spread(col("peak"), "%.1f"), spread(col("per_key"), "%.0f")))
    print("  scene JSON              %s s for %.1f MB" % (spread(col("json_s"), "%.3f"), rows[0]["json_mb"]))
print("year / tenth: %.2f (median Go times)" % (medians["year"] / medians["year-tenth"]))
PY
