#!/usr/bin/env bash
# Remakes every generated resource from its sources and fails when one
# differs from the committed file: the button pictures, the world map, the
# capitals' source table and the lists made from it. The map and the table
# need Natural Earth's data, fetched once with apt-get download (network);
# the table also the system's time-zone database, so a newer tzdata can
# change it. CI runs only the offline part (tests/resources); run this after
# changing a script, the data or tzdata.
# Usage: tools/check-generated.sh [--keep FOLDER]  (keep the download there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
py=/usr/bin/python3   # Debian's, which sees python3-pyshp
[ -x "$py" ] || py=python3

# What the scripts need beyond install-deps.sh: pyshp to read the shapefiles,
# tzdata for the capitals' zones, and an apt index that knows the data's
# package.
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
need=()
"$py" -c 'import shapefile' 2>/dev/null || need+=(python3-pyshp)
[ -f /usr/share/zoneinfo/zone.tab ] || need+=(tzdata)
if ! apt-cache show python3-geopandas >/dev/null 2>&1 || [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -q
fi
if [ ${#need[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi

data=""
if [ "${1:-}" = --keep ]; then data=$2; mkdir -p "$data"; fi
if [ -z "$data" ]; then
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
fi

status=0
"$py" "$root/tools/make-pictures.py" --check || status=1
"$py" "$root/tools/make-worldmap.py" --data "$data" --check || status=1
"$py" "$root/tools/make-capitals.py" --data "$data" --check || status=1
exit $status
