#!/usr/bin/env bash
# The host's view at the size of a year in minutes: Duz.tsx keys the year
# (tools/scenarios/year.scenario: 525,600 frames, three lights, their
# intensities keyed) and its first tenth (year-tenth.scenario) in the
# stand-in host under Wine; then the host program reads the whole scene anew
# and redraws its view, several times, and moves its timeline across the run.
#   bash tools/bench/host-view.sh [repetitions]      (default 5)
#
# Prints, as the median of the repetitions with their range: the time to
# read the keys through the control API, to cut the sun's path down to the
# view's pixels, to draw the view's picture of ground, compass, path and
# charts, and to draw one frame over it; and the time of one move of the
# timeline (the frame's sun and lights redrawn over the kept picture); then
# the ratio of the year's whole redraw to its tenth's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
runs=${1:-5}
source tools/bench/win32-bench.sh Duz kelvane-host tsxapi scenariokey

for scenario in year-tenth year; do
  winrun "$build/tools/scenariokey/scenariokey.exe" "tools/scenarios/$scenario.scenario" "$winWork" >/dev/null
  winrun "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" \
    --tsxapi "$build/host/tsxapi" --auto-ok --query --tool-click --go --close-main-window --view-timing "$runs" \
    --unload >"$work/$scenario.txt"
done

echo "host-view-bench: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; $runs repetitions"
python3 - "$work" <<'PY'
import re
import statistics
import sys

TIMING = re.compile(r"^view timing: ([0-9]+) keys read in ([0-9.]+) ms, path of ([0-9]+) points in ([0-9.]+) ms, "
                    r"picture ([0-9.]+) ms, frame ([0-9.]+) ms$", re.M)
SCRUB = re.compile(r"^view timing: timeline moved ([0-9]+) times, ([0-9.]+) ms a move, ([0-9.]+) ms at most$", re.M)
GO = re.compile(r"^  done in ([0-9.]+) s$", re.M)


def spread(values):
    return "%.1f ms (%.1f .. %.1f)" % (statistics.median(values), min(values), max(values))


wholes = {}
for scenario in ("year-tenth", "year"):
    text = open("%s/%s.txt" % (sys.argv[1], scenario)).read()
    rows = [[float(v) for v in r] for r in TIMING.findall(text)]
    scrub, go = SCRUB.search(text), GO.search(text)
    if not rows or not scrub or not go:
        sys.exit("host-view-bench: no timing in the host's output:\n" + text)
    column = lambda i: [r[i] for r in rows]
    total = [r[1] + r[3] + r[4] + r[5] for r in rows]
    wholes[scenario] = statistics.median(total)
    print("%s: %d keys, Go %s s" % (scenario, rows[0][0], go.group(1)))
    print("  read the keys        %s" % spread(column(1)))
    print("  path cut to pixels   %s, %d points" % (spread(column(3)), rows[0][2]))
    print("  picture (layer)      %s" % spread(column(4)))
    print("  one frame over it    %s" % spread(column(5)))
    print("  whole redraw         %s" % spread(total))
    print("  timeline move        %s ms on average, %s ms at most (%s moves)" % (scrub.group(2), scrub.group(3),
                                                                              scrub.group(1)))
print("year / tenth: %.2f (median whole redraws)" % (wholes["year"] / wholes["year-tenth"]))
PY
