#!/usr/bin/env bash
# The sun model's benchmark, native, in one run: Google Benchmark's floor,
# model and frame loop (sun_bench, with their ratios), then our frame loop
# and the JavaScript library suncalc on the same 525,600 samples (a year in
# minutes at London), in alternation, with the ratio of each pair; last, how
# far apart the two suns are over that year, so that the comparison is one of
# like for like. suncalc is installed by npm into build/bench-node (not part
# of the tree). sun_bench's repetitions run in a random order, so that a
# change in the machine's load falls on the floor and the model alike.
#
#   bash tools/bench/sun-bench.sh [repetitions, default 9] [cpu to pin to]
#
# Exits non-zero when the two suns disagree by more than the model's own
# approximation allows (2 degrees at worst, 0.75 on average); the speed
# targets are printed, not enforced.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
reps=${1:-9}
pin=()
[ -n "${2:-}" ] && pin=(taskset -c "$2")

bash tools/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j "${KELVANE_JOBS:-$(nproc)}" --target sun_bench sunpath >/dev/null
modules=build/bench-node
if [ ! -f "$modules/node_modules/suncalc/package.json" ]; then
  npm install --prefix "$modules" --no-audit --no-fund --no-save suncalc@2.0.2 >/dev/null
fi
out=build/bench
mkdir -p "$out"
bench=build/native/tools/bench/sun_bench
js=(node tools/bench/suncalc-year.cjs --modules "$modules/node_modules")

echo "=== $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), ${pin[*]:-not pinned}, $(uptime | sed 's/.*load/load/')"
echo "=== sun_bench, $reps repetitions (medians)"
"${pin[@]}" "$bench" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true

echo "=== frame loop and suncalc in alternation, $reps pairs"
: >"$out/pairs.txt"
for r in $(seq 1 "$reps"); do
  "${pin[@]}" "$bench" --benchmark_filter=BM_FrameLoopYearOfMinutes --benchmark_format=json \
    --benchmark_out="$out/loop.json" --benchmark_out_format=json >/dev/null 2>&1
  "${pin[@]}" "${js[@]}" --repetitions 1 | tail -n 1 >"$out/suncalc.json"
  python3 - "$out/loop.json" "$out/suncalc.json" >>"$out/pairs.txt" <<'EOF'
import json, sys
loop = json.load(open(sys.argv[1]))["benchmarks"][0]
print(1e9 / loop["items_per_second"], json.load(open(sys.argv[2]))["medianNs"])
EOF
done

build/native/tools/sunpath/sunpath --lat 51,30 --sep , --long 0,07 --long-hemi W --start-month 1 --start-day 1 \
  --start-hour 00:00 --frames 525600 --step 1 --unit Minut --year 2026 >"$out/year.csv"
"${js[@]}" --repetitions 1 --compare "$out/year.csv" | tail -n 1 >"$out/agreement.json"

python3 - "$out/pairs.txt" "$out/agreement.json" <<'EOF'
import json, statistics, sys
pairs = [tuple(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
loop = sorted(p[0] for p in pairs)
theirs = sorted(p[1] for p in pairs)
ratio = sorted(p[1] / p[0] for p in pairs)
agreement = json.load(open(sys.argv[2]))
a = agreement["agreement"]
print("frame loop: %.1f ns per sample (%.1f-%.1f)" % (statistics.median(loop), loop[0], loop[-1]))
print("suncalc %s: %.1f ns per sample (%.1f-%.1f)" % (agreement["version"], statistics.median(theirs), theirs[0], theirs[-1]))
print("suncalc / frame loop: %.2f (%.2f-%.2f over %d pairs; target at least 4)" %
      (statistics.median(ratio), ratio[0], ratio[-1], len(pairs)))
print("the two suns over the year: %.2f deg apart on average, %.2f at most (day %.3f); altitudes %.2f at most" %
      (a["meanDeg"], a["worstDeg"], a["worstAtDay"], a["worstAltitudeDeg"]))
if a["samples"] != 525600 or a["worstDeg"] > 2 or a["meanDeg"] > 0.75:
    print("the two suns disagree beyond the model's approximation: not the same samples", file=sys.stderr)
    sys.exit(1)
EOF
