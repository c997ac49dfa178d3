#!/usr/bin/env bash
# Runs every shipped scenario (but the benchmark's year and its tenth) and
# puts its sun-path diagram into docs/ as a PNG (docs/sunpath-<name>.png, rendered with rsvg-convert), and the default
# run's diagram and glTF asset as they are (docs/sunpath.svg, docs/sun.gltf
# with docs/sun.bin).
#   bash tools/make-sunpath-pictures.sh [build folder]   (default build/win32)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/win32}
cd "$root"
source tools/wine-env.sh
wine_session_start
trap wine_session_stop EXIT
for file in tools/scenarios/*.scenario; do
  name=$(basename "$file" .scenario)
  case $name in year | year-tenth) continue ;; esac
  out=$build/pictures/$name
  bash host/hostapp/run-scenario.sh "$build" "$file" "$out" >/dev/null
  rsvg-convert -w 420 "$out/sunpath.svg" -o "docs/sunpath-$name.png"
  echo "docs/sunpath-$name.png"
done
cp "$build/pictures/default/sunpath.svg" docs/sunpath.svg
cp "$build/pictures/default/sun.gltf" "$build/pictures/default/sun.bin" docs/
echo "docs/sunpath.svg docs/sun.gltf docs/sun.bin"
