#!/usr/bin/env bash
# The main job: build the Windows programs, load Duz.tsx into the stand-in host
# under Wine, do a run and write its results to out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)"
source tools/wine-env.sh
wine_session_start
trap wine_session_stop EXIT
mkdir -p out
echo "main: the stand-in host is not built yet" >&2
exit 1
