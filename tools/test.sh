#!/usr/bin/env bash
# Runs every test: the native build (plain and with sanitizers), the
# Windows build under Wine, and the fuzz targets, each run for a few seconds
# (clang, libFuzzer). Installs what is missing first. Once the Windows tests
# pass, makes the release zip (tools/make-release.sh) from that build.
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
  # The DLL the Windows tests load, as they load it.
  [ "$c" = win32 ] && tested=$(sha256sum build/win32/plugin/Duz.tsx | cut -c1-64)
  ctest --preset "$c" -j "$jobs" 2>&1 | tee "build/$c/ctest.log"
  rc=${PIPESTATUS[0]}
  [ "$c" = win32 ] && { wine_session_stop; trap - EXIT; }
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "build/$c/ctest.log" | tail -n 1)
  summary+=("$c: ${line:-no result}")
  [ "$rc" -eq 0 ] || status=1
  # Once the Windows tests pass, the release zip, whose Duz.tsx must be the
  # one they ran.
  if [ "$c" = win32 ] && [ "$rc" -eq 0 ]; then
    echo "=== win32: release zip"
    if bash tools/make-release.sh --from-build --tested-dll-sha256 "$tested"; then
      summary+=("release: dist/Kelvane-$(sed -n 's/^version //p' build/win32/release-files.txt)-win32.zip, with the tested Duz.tsx")
    else
      status=1; summary+=("release: the zip failed its checks (see above)")
    fi
  fi
done
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
