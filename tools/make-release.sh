#!/usr/bin/env bash
# Makes the release a Windows user downloads, dist/Kelvane-<version>-win32.zip:
# Duz.tsx, the files that lie beside it in the build (the lists of capitals,
# the help page, the install text) and their SHA256SUMS, at the zip's top
# level. Builds the plug-in with the win32 preset first; the version and the
# files come from that build (build/win32/release-files.txt).
#   bash tools/make-release.sh [--from-build] [--tested-dll-sha256 HEX]
# --from-build: take the build as it is (the test command, which has just
# built and tested it). --tested-dll-sha256: fail unless the zip's Duz.tsx
# has that SHA-256, the one of the DLL the tests ran.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=1 tested=""
while [ $# -gt 0 ]; do
  case $1 in
    --from-build) build=0 ;;
    --tested-dll-sha256) tested=${2:?--tested-dll-sha256 needs the SHA-256}; shift ;;
    *) echo "usage: bash tools/make-release.sh [--from-build] [--tested-dll-sha256 HEX]" >&2; exit 2 ;;
  esac
  shift
done

list=build/win32/release-files.txt
if [ "$build" = 1 ]; then
  bash tools/install-deps.sh
  mkdir -p build
  log=build/release-build.log
  if ! { cmake --preset win32 && cmake --build --preset win32 -j "${KELVANE_JOBS:-$(nproc)}" --target Duz; } >"$log" 2>&1; then
    tail -n 30 "$log"
    echo "make-release: the win32 build failed (see $log)" >&2
    exit 1
  fi
fi
[ -f "$list" ] || { echo "make-release: no $list: build the win32 preset first" >&2; exit 1; }

zip=$(python3 tools/release-zip.py make "$list" dist)
if [ -n "$tested" ]; then
  python3 tools/release-zip.py check "$list" "$zip" --dll-sha256 "$tested"
fi
echo "make-release: $zip ($(stat -c %s "$zip") bytes)"
python3 - "$zip" <<'PY'
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(f"  {i.filename:20} {i.file_size:9} bytes")
PY
