#!/usr/bin/env bash
# The year in minutes through the real window: Duz.tsx in the stand-in host
# under Wine, the scenario in the settings key, the tool button, Go pressed
# in the main window, the scene written as JSON; for the year
# (tools/scenarios/year.scenario: 525,600 frames stepped in minutes, three
# lights, intensities keyed) and its first tenth (year-tenth.scenario).
#   bash tools/bench/year.sh [repetitions]      (default 5)
#
# Prints for each: frames, keys and host calls; Go's time from the click to
# the last key (the click's own time: the host's view reads the scene only
# after it, which is printed apart), ns per frame and how they part between
# the plug-in and the host; the working set's peak and its growth per
# stored key, what the host library holds per key; the time and size of the
# scene's JSON. Then what the library and the working set grow by per key
# for every shape of rig (one, two or three lights, intensities keyed or
# not; the tenth's frames, once); and the ratio of the year's time to its
# tenth's. Figures are the median of the repetitions, with their range.
#
# The plug-in's share is what plugin_share_bench measures (docs/sun.md): the
# same year's frame loop keying three lights with intensities against a
# host whose every call returns at once, in a process of its own, nothing
# counted; the host's share is the rest of Go's time. (Counting the time
# inside each host call, KELVANE_TSXAPI_TIMING=1, adds two clock readings to
# each of a frame's 13 calls and puts about half of what they cost on the
# plug-in's side: it made the plug-in look four times its size.)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
runs=${1:-5}
source tools/bench/win32-bench.sh Duz kelvane-host tsxapi scenariokey plugin_share_bench

# One run of the host program on a scenario file; its output goes to
# $work/<name>.txt.
run() {
  local scenario=$1 name=$2
  shift 2
  winrun "$build/tools/scenariokey/scenariokey.exe" "$scenario" "$winWork" >/dev/null
  winrun "$build/host/hostapp/kelvane-host.exe" \
    --plugin "$build/plugin/Duz.tsx" --tsxapi "$build/host/tsxapi" --auto-ok --query --tool-click --go "$@" --unload \
    >"$work/$name.txt"
  rm -f "$work/scene.json"
}

# The rig's shapes, on the tenth's frames: name, light 2, reflection light,
# intensities keyed.
shapes="1-light,no,no,yes 1-light-no-intensities,no,no,no 2-lights,yes,no,yes 2-lights-no-intensities,yes,no,no
        3-lights,yes,yes,yes 3-lights-no-intensities,yes,yes,no"
for s in $shapes; do
  IFS=, read -r name light2 reflection intensity <<<"$s"
  sed -E -e "s/^(light2 +)[a-z]+/\1$light2/" -e "s/^(reflection +)[a-z]+/\1$reflection/" \
    -e "s/^(intensity +)[a-z]+/\1$intensity/" tools/scenarios/year-tenth.scenario >"$work/shape-$name.scenario"
done

echo "year-bench: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; $runs repetitions"
for rep in $(seq 1 "$runs"); do
  for scenario in year-tenth year; do
    run "tools/scenarios/$scenario.scenario" "$scenario-$rep" --write-scene "Z:$work/scene.json"
  done
done
for s in $shapes; do
  name=${s%%,*}
  run "$work/shape-$name.scenario" "shape-$name"
done
winrun "$build/tools/bench/plugin_share_bench.exe" --repetitions "$runs" >"$work/share.txt"

python3 - "$work" "$runs" "$shapes" <<'PY'
import re
import statistics
import sys

work, runs, shapes = sys.argv[1], int(sys.argv[2]), sys.argv[3].split()
MiB = 1024 * 1024


def grab(text, pattern, name):
    m = re.search(pattern, text, re.M)
    if not m:
        sys.exit("year-bench: no %s in:\n%s" % (name, text))
    return m.groups()


def spread(values, fmt):
    return "%s (%s .. %s)" % (fmt % statistics.median(values), fmt % min(values), fmt % max(values))


def go_run(text):
    go = float(grab(text, r"^  done in ([0-9.]+) s", "Go time")[0])
    frames = int(grab(text, r"^  rig SUN: ([0-9]+) keys", "rig")[0])
    keys = int(grab(text, r"^  scene: ([0-9]+) keys", "key count")[0])
    before, peak = map(float, grab(text, r"^  working set: ([0-9.]+) MB before the click, ([0-9.]+) MB at its peak",
                                   "working set"))
    held_before, held_after = map(float, grab(text, r"^  host library holds: ([0-9.]+) MB before the click, "
                                                     r"([0-9.]+) MB after it", "library's memory"))
    view = float(grab(text, r"^  view read the scene again in ([0-9.]+) s", "view's time")[0])
    return dict(go=go, frames=frames, keys=keys, peak=peak, per_key=(peak - before) * MiB / keys,
                held_per_key=(held_after - held_before) * MiB / keys, view=view)


share = open("%s/share.txt" % work).read()
plugin_ns = float(grab(share, r"^keyed run, the plug-in's share: ([0-9.]+) ns per frame", "plug-in's share")[0])
print("plug-in's share, plugin_share_bench (a host that does nothing, %d repetitions): %.0f ns per frame"
      % (runs, plugin_ns))
medians = {}
for scenario in ("year-tenth", "year"):
    rows = []
    for rep in range(1, runs + 1):
        text = open("%s/%s-%d.txt" % (work, scenario, rep)).read()
        row = go_run(text)
        row["json_mb"], row["json_s"] = map(float, grab(text, r"^write scene: .* \(([0-9.]+) MB in ([0-9.]+) s\)",
                                                        "scene write"))
        row["ns"] = row["go"] / row["frames"] * 1e9
        row["host_ns"] = row["ns"] - plugin_ns
        rows.append(row)
    col = lambda k: [r[k] for r in rows]
    medians[scenario] = statistics.median(col("go"))
    print("%s: %d frames, %d keys" % (scenario, rows[0]["frames"], rows[0]["keys"]))
    print("  Go, click to last key   %s s" % spread(col("go"), "%.3f"))
    print("  per frame               %s ns: the plug-in %.0f, the host %s" % (
        spread(col("ns"), "%.0f"), plugin_ns, spread(col("host_ns"), "%.0f")))
    print("  view's read after it    %s s" % spread(col("view"), "%.3f"))
    print("  working set at its peak %s MB, %s bytes per stored key" % (
        spread(col("peak"), "%.1f"), spread(col("per_key"), "%.0f")))
    print("  host library            %s bytes per stored key" % spread(col("held_per_key"), "%.1f"))
    print("  scene JSON              %s s for %.1f MB" % (spread(col("json_s"), "%.3f"), rows[0]["json_mb"]))
print("year / tenth: %.2f (median Go times)" % (medians["year"] / medians["year-tenth"]))
print("rig shapes, the tenth's %d frames, bytes per stored key (the working set's growth; the library's):"
      % go_run(open("%s/year-tenth-1.txt" % work).read())["frames"])
for s in shapes:
    name = s.split(",")[0]
    r = go_run(open("%s/shape-%s.txt" % (work, name)).read())
    print("  %-24s %8d keys  %4.0f  %5.1f" % (name, r["keys"], r["per_key"], r["held_per_key"]))
PY
