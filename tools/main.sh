#!/usr/bin/env bash
# The main job: build the Windows programs, load Duz.tsx into the stand-in host
# under Wine, make the data query and write what the plug-in answered to
# out/query.txt (and print it).
# KELVANE_MAIN_BUILD=<dir> builds there instead of the win32 preset's folder;
# KELVANE_WINEPREFIX chooses the Wine prefix (default build/wineprefix).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
if [ -n "${KELVANE_MAIN_BUILD:-}" ]; then
  build=$KELVANE_MAIN_BUILD
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc)"
else
  build=build/win32
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j "$(nproc)"
fi
source tools/wine-env.sh
wine_session_start
trap wine_session_stop EXIT
mkdir -p out
# The host answers the plug-in's message boxes itself (--auto-ok), so a
# failure report shows in the output instead of waiting for a user.
status=0
tools/wine-run "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" \
  --tsxapi "$build/host/tsxapi" --auto-ok --query </dev/null | tr -d '\r' >out/query.txt || status=$?
echo "main: out/query.txt"
cat out/query.txt
exit $status
