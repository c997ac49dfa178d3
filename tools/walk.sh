#!/usr/bin/env bash
# The validator's random walk over the built Duz.tsx: starts kelvane-walk.exe
# under Wine on a folder of its own and watches it from outside, since a
# crash ends the walk's own process: the walk passes only when it ends with
# exit code 0 and its last line is its closing "walk: done" line. Otherwise
# this prints why, the seed, the last actions and the command that repeats
# the walk.
#   bash tools/walk.sh [--seed N] [--actions N] [--fail-share P] [--step-limit S]
#                      [--max-faults N] [--only KINDS] [--quiet] [--keep] [--tail N]
#                      [--build DIR] [--no-build]
# --seed         default: a random one, printed
# --actions, --fail-share, --step-limit, --max-faults, --only  go to the
#                walk (its defaults: 300 actions, 0.05, 60 s, 25, every kind;
#                kelvane-walk.exe without arguments lists its options)
# --quiet        shows only the walk's own lines and faults, not every action
#                (all of them are in the log, whose path is printed)
# --keep         keeps the walk's folder and log (they are kept anyway when it
#                fails)
# --tail         how many of the last actions a failure shows (default 30)
# --build        the win32 build folder (default build/win32)
# --no-build     uses what is built (CTest's way); by default the walk, the
#                plug-in and the host library are built first
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/win32
buildFirst=1 keep=0 quiet=0 tail=30 seed="" actions=300 share=0.05
pass=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --no-build) buildFirst=0; shift ;;
    --keep) keep=1; shift ;;
    --quiet) quiet=1; shift ;;
    --tail) tail=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --actions) actions=$2; pass+=("$1" "$2"); shift 2 ;;
    --fail-share) share=$2; pass+=("$1" "$2"); shift 2 ;;
    --step-limit|--max-faults|--only) pass+=("$1" "$2"); shift 2 ;;
    *) sed -n '2,/^set -uo/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
[ -n "$seed" ] || seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')

if [ "$buildFirst" = 1 ]; then
  cd "$root"
  bash tools/install-deps.sh || exit 1
  cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "${KELVANE_JOBS:-$(nproc)}" \
    --target kelvane-walk Duz tsxapi >/dev/null || { echo "walk.sh: the build failed" >&2; exit 1; }
fi
walker=$build/tests/plugin/kelvane-walk.exe
[ -f "$walker" ] || { echo "walk.sh: no $walker (build the win32 preset)" >&2; exit 1; }

source "$root/tools/wine-env.sh"
wine_session_start || exit 1
work=$(mktemp -d "$build/walk.XXXXXX")
log=$work/walk.log
trap wine_session_stop EXIT

start=$(date +%s.%N)
if [ "$quiet" = 1 ]; then
  "$root/tools/wine-run" "$walker" --plugin "$build/plugin/Duz.tsx" --tsxapi "$build/host/tsxapi" \
    --folder "$work/folder" --seed "$seed" "${pass[@]}" </dev/null 2>&1 | tr -d '\r' >"$log"
  rc=${PIPESTATUS[0]}
  grep -E '^(walk|FAULT|heap)' "$log"
else
  "$root/tools/wine-run" "$walker" --plugin "$build/plugin/Duz.tsx" --tsxapi "$build/host/tsxapi" \
    --folder "$work/folder" --seed "$seed" "${pass[@]}" </dev/null 2>&1 | tr -d '\r' | tee "$log"
  rc=${PIPESTATUS[0]}
fi
seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
last=$(grep -v '^wine-env:' "$log" | tail -n 1)

if [ "$rc" = 0 ] && [[ $last == "walk: done: "* ]]; then
  echo "walk.sh: passed in $seconds s (seed $seed, $actions actions, fail share $share)"
  [ "$keep" = 1 ] && echo "walk.sh: kept $work" || rm -rf "$work"
  exit 0
fi

case $rc in
  1) why="it found faults" ;;
  4) why="a step hung" ;;
  5) why="the process died of an access violation (Wine's exit code 5)" ;;
  6) why="a fault while the process exited" ;;
  *) why="exit code $rc" ;;
esac
[[ $last == "walk: done: "* ]] || why="$why; its last line is not the closing one"
reached=$(grep -E '^#[0-9]+ ' "$log" | tail -n 1 | sed -E 's/^#0*([0-9]+).*/\1/')
echo "walk.sh: FAILED after $seconds s: $why"
echo "walk.sh: seed $seed, fail share $share, last action begun: #${reached:-none}"
echo "walk.sh: the faults:"
grep '^FAULT' "$log" | head -n 20
echo "walk.sh: the last $tail actions:"
grep -E '^#[0-9]+ ' "$log" | tail -n "$tail"
echo "walk.sh: repeat with: bash tools/walk.sh --seed $seed --actions ${reached:-$actions} --fail-share $share"
echo "walk.sh: log and folder kept in $work"
exit 1
