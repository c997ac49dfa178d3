#!/usr/bin/env bash
# How long the location picker takes to open and to close with a locations
# file of 10 MB (about 300,000 entries), under Wine: builds the Windows
# programs, writes the file into the build folder and runs
# locator_open_time.exe on it.
#   bash tools/bench/locator-open-time.sh [build folder] [repetitions]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${1:-build/win32}
runs=${2:-5}
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" -j "${KELVANE_JOBS:-$(nproc)}" --target locator_open_time >/dev/null
source tools/wine-env.sh
wine_session_start
trap wine_session_stop EXIT

list="$build/tools/bench/Locations-10MB.txt"
python3 - "$list" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    size, i = 0, 0
    while size < 10 << 20:
        line = b"Place %d [52.12N, 26.06E, 2]\r\n" % i
        f.write(line)
        size += len(line)
        i += 1
PY
grep -m1 'model name' /proc/cpuinfo
winrun "$build/tools/bench/locator_open_time.exe" "Z:$(cd "$(dirname "$list")" && pwd)/$(basename "$list")" "$runs"
