#!/usr/bin/env bash
# The host's view at the size of a year in minutes: Duz.tsx keys the year
# (tools/scenarios/year.scenario: 525,600 frames, three lights, their
# intensities keyed) in the stand-in host under Wine; then the host program
# reads the whole scene anew and redraws its view, several times, and moves
# its timeline across the year.
#   bash tools/bench/host-view.sh [repetitions]      (default 5)
#
# Prints, as the median of the repetitions with their range: the time to
# read the keys through the control API, to cut the sun's path down to the
# view's pixels, to draw the view's picture of ground, compass, path and
# charts, and to draw one frame over it; and the time of one move of the
# timeline (the frame's sun and lights redrawn over the kept picture).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
runs=${1:-5}
bash tools/install-deps.sh
build=build/win32
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "${KELVANE_JOBS:-$(nproc)}" --target Duz kelvane-host tsxapi scenariokey >/dev/null
source tools/wine-env.sh
wine_session_start
work=$(mktemp -d "$root/build/host-view-bench.XXXXXX")
trap 'rm -rf "$work"; wine_session_stop' EXIT
winWork="Z:${work//\//\\}\\"

"$root/tools/wine-run" "$build/tools/scenariokey/scenariokey.exe" tools/scenarios/year.scenario "$winWork" \
  </dev/null >/dev/null
"$root/tools/wine-run" "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" \
  --tsxapi "$build/host/tsxapi" --auto-ok --query --tool-click --go --close-main-window --view-timing "$runs" \
  --unload </dev/null | tr -d '\r' >"$work/host.txt"

echo "host-view-bench: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; $runs repetitions"
python3 - "$work/host.txt" <<'PY'
import re
import statistics
import sys

text = open(sys.argv[1]).read()
rows = re.findall(r"^view timing: ([0-9]+) keys read in ([0-9.]+) ms, path of ([0-9]+) points in ([0-9.]+) ms, "
                  r"picture ([0-9.]+) ms, frame ([0-9.]+) ms$", text, re.M)
scrub = re.search(r"^view timing: timeline moved ([0-9]+) times, ([0-9.]+) ms a move, ([0-9.]+) ms at most$", text, re.M)
go = re.search(r"^  done in ([0-9.]+) s$", text, re.M)
if not rows or not scrub or not go:
    sys.exit("host-view-bench: no timing in the host's output:\n" + text)


def spread(i):
    values = [float(r[i]) for r in rows]
    return "%.1f ms (%.1f .. %.1f)" % (statistics.median(values), min(values), max(values))


print("run: %s keys, Go %s s" % (rows[0][0], go.group(1)))
print("  read the keys        %s" % spread(1))
print("  path cut to pixels   %s, %s points" % (spread(3), rows[0][2]))
print("  picture (layer)      %s" % spread(4))
print("  one frame over it    %s" % spread(5))
total = [float(r[1]) + float(r[3]) + float(r[4]) + float(r[5]) for r in rows]
print("  whole redraw         %.1f ms (%.1f .. %.1f)" % (statistics.median(total), min(total), max(total)))
print("  timeline move        %s ms on average, %s ms at most (%s moves)" % (scrub.group(2), scrub.group(3),
                                                                          scrub.group(1)))
PY
