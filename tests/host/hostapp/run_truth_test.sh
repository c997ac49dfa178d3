#!/usr/bin/env bash
# The main job's run says only what it did itself:
#   after-good  a refused scenario after a good run in the same folder prints
#               its one error line and leaves none of the good run's files;
#   binary      a scenario file of raw bytes is refused with those bytes
#               shown escaped, the terminal getting printable ASCII only;
#   templates   a Lights.dat in the out folder and in the run's folder of the
#               last run (as the interactive host writes it, inheriting Path)
#               does not reach the run: its lights get the default templates.
#
#   bash run_truth_test.sh <case> <build folder> <scenario folder> <work folder>
# Expects a running Wine session, as the main job's other tests do.
set -uo pipefail
case=$1 build=$2 scenarios=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../../host/hostapp/run-scenario.sh
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

case $case in
  after-good)
    bash "$run" "$build" "$scenarios/by-date.scenario" "$work/out" >/dev/null || fail "the good run failed"
    [ -f "$work/out/run.txt" ] || fail "the good run left no summary"
    status=0
    bash "$run" "$build" "$scenarios/refused.scenario" "$work/out" >"$work/said.txt" 2>&1 || status=$?
    [ $status -eq 2 ] || fail "exit code $status, expected 2"
    printf 'scenariokey: %s: line 3: unknown setting '\''lattitude'\''\n' "$scenarios/refused.scenario" \
      | cmp -s - "$work/said.txt" || fail "said more than its error:$(printf '\n'; cat "$work/said.txt")"
    left=$(ls -A "$work/out")
    [ -z "$left" ] || fail "the good run's files are left: $left"
    ;;
  binary)
    # Every byte value, control codes and escape sequences included, and no
    # blank before the first: all of it is the unknown setting's name.
    python3 -c 'import sys; sys.stdout.buffer.write(b"\x1b[2J\x07" + bytes(range(128, 256)) + b"zz 1\n")' \
      >"$work/raw.scenario"
    status=0
    bash "$run" "$build" "$work/raw.scenario" "$work/out" >"$work/said.txt" 2>&1 || status=$?
    [ $status -eq 2 ] || fail "exit code $status, expected 2"
    LC_ALL=C grep -q '[^ -~]' "$work/said.txt" && fail "raw bytes reached the terminal: $(od -c "$work/said.txt" | head)"
    grep -qF "line 1: unknown setting '\\x1b[2J\\x07\\x80\\x81" "$work/said.txt" \
      || fail "the name is not shown escaped: $(cat "$work/said.txt")"
    grep -qF "\\xfe\\xffzz'" "$work/said.txt" || fail "the name is cut short: $(cat "$work/said.txt")"
    ;;
  templates)
    # Three records of 20 bytes: red at intensity 50, no shadows.
    python3 -c 'import struct, sys; sys.stdout.buffer.write(struct.pack("<4Bff5B3x", 255, 0, 0, 0, 50, 50, 0, 1, 0, 0, 0) * 3)' \
      >"$work/Lights.dat"
    mkdir -p "$work/out/plugin-path"
    cp "$work/Lights.dat" "$work/out/Lights.dat"
    cp "$work/Lights.dat" "$work/out/plugin-path/Lights.dat"
    bash "$run" "$build" "$scenarios/by-date.scenario" "$work/out" >"$work/said.txt" 2>&1 \
      || fail "the run failed: $(cat "$work/said.txt")"
    grep -q "^SunRay: intensity keyed at 5 frames, 12.1548 at frame 0, .* (full 200)$" "$work/said.txt" \
      || fail "other intensities: $(cat "$work/said.txt")"
    grep -q "^light templates: the defaults, white at intensity 200 (Path is the run's own new folder" \
      "$work/said.txt" || fail "no templates named: $(cat "$work/said.txt")"
    [ ! -e "$work/out/plugin-path/Lights.dat" ] || fail "the last run's Lights.dat is still in the run's folder"
    ;;
  *)
    echo "usage: run_truth_test.sh after-good|binary|templates <build> <scenarios> <work>" >&2
    exit 2
    ;;
esac
echo "$case: as expected"
