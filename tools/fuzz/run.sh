#!/usr/bin/env bash
# Runs the fuzz targets for a set time each, starting from the seed corpus
# kept in tools/fuzz/corpus/<target>/, and prints per target the executions,
# the inputs it kept and its findings.
#   bash tools/fuzz/run.sh [seconds] [target...]      (default 60 s, every target)
# New inputs go to build/fuzz/run/<target>/corpus, findings (the inputs that
# broke a check, crashed or timed out) to build/fuzz/run/<target>/findings;
# rerun one with build/fuzz/tools/fuzz/fuzz_<target> <file>.
# KELVANE_FUZZ_CPUS="3 7 11" runs as many targets at once as it names cores,
# each pinned to one of them and niced; without it they run one after another.
# Exit code 1 when a target has findings.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
seconds=${1:-60}
shift || true
[[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: tools/fuzz/run.sh [seconds] [target...]" >&2; exit 2; }
bash tools/install-deps.sh || exit 1
{ cmake --preset fuzz && cmake --build --preset fuzz -j "${KELVANE_JOBS:-$(nproc)}"; } >build-fuzz.log 2>&1 ||
  { tail -n 30 build-fuzz.log; echo "fuzz: the build failed (build-fuzz.log)" >&2; exit 1; }
rm -f build-fuzz.log
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in build/fuzz/tools/fuzz/fuzz_*; do targets+=("${f##*/fuzz_}"); done
fi
for t in "${targets[@]}"; do
  [ -x "build/fuzz/tools/fuzz/fuzz_$t" ] || { echo "fuzz: no target '$t'" >&2; exit 2; }
done

run_one() {  # target [cpu]
  local t=$1 cpu=${2:-} dir="build/fuzz/run/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  local pin=()
  [ -n "$cpu" ] && pin=(taskset -c "$cpu" nice -n 10)
  "${pin[@]}" "build/fuzz/tools/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/" "$dir/corpus" "tools/fuzz/corpus/$t" >"$dir/log.txt" 2>&1
}

cpus=(${KELVANE_FUZZ_CPUS:-})
if [ ${#cpus[@]} -eq 0 ]; then
  for t in "${targets[@]}"; do run_one "$t"; done
else
  # As many at once as there are cores named, each on its own.
  declare -A busy=()
  for t in "${targets[@]}"; do
    while :; do
      free=""
      for c in "${cpus[@]}"; do
        pid=${busy[$c]:-}
        if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then free=$c; break; fi
      done
      [ -n "$free" ] && break
      sleep 1
    done
    run_one "$t" "$free" &
    busy[$free]=$!
  done
  wait
fi

status=0
printf '%-16s %8s %14s %8s %9s\n' target seconds executions kept findings
for t in "${targets[@]}"; do
  dir="build/fuzz/run/$t"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt" | tail -n 1)
  # A run that stopped at a finding prints no final figures: its last count.
  [ -n "$runs" ] || runs=$(grep -oE '^#[0-9]+' "$dir/log.txt" | tail -n 1 | tr -d '#')
  kept=$(find "$dir/corpus" -type f | wc -l)
  found=$(find "$dir/findings" -type f | wc -l)
  printf '%-16s %8s %14s %8s %9s\n' "$t" "$seconds" "${runs:-?}" "$kept" "$found"
  if [ "$found" -gt 0 ]; then
    status=1
    find "$dir/findings" -type f | sed 's/^/  finding: /'
    grep -m1 -E 'check failed|ERROR:|runtime error' "$dir/log.txt" | sed 's/^/  /'
  fi
done
exit $status
