#!/usr/bin/env bash
# Runs every test: the native build (plain and with sanitizers), the
# Windows build under Wine, and the fuzz targets, each run for a few seconds
# (clang, libFuzzer). Installs what is missing first.
# Usage: tools/test.sh [native|asan|win32|fuzz ...]   (default: all four)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh || exit 1

configs=("$@")
[ ${#configs[@]} -eq 0 ] && configs=(native asan win32 fuzz)
jobs=${KELVANE_JOBS:-$(nproc)}   # KELVANE_JOBS limits parallel compiles and tests

status=0
summary=()
for c in "${configs[@]}"; do
  echo "=== $c: configure and build"
  mkdir -p build
  log="build/$c-build.log"
  if ! { cmake --preset "$c" && cmake --build --preset "$c" -j "$jobs"; } >"$log" 2>&1; then
    grep -E 'error|Error' "$log" | head -n 40; tail -n 30 "$log"
    status=1; summary+=("$c: build failed (see $log)"); continue
  fi
  echo "=== $c: tests"
  if [ "$c" = win32 ]; then
    source tools/wine-env.sh
    if ! wine_session_start; then
      status=1; summary+=("$c: no Wine session (see above)"); continue
    fi
    trap wine_session_stop EXIT
  fi
  ctest --preset "$c" -j "$jobs" 2>&1 | tee "build/$c/ctest.log"
  rc=${PIPESTATUS[0]}
  [ "$c" = win32 ] && { wine_session_stop; trap - EXIT; }
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "build/$c/ctest.log" | tail -n 1)
  summary+=("$c: ${line:-no result}")
  [ "$rc" -eq 0 ] || status=1
done
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
