#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian 12 machine.
# Idempotent: does nothing when everything is there. Needs root for apt.
#   tools/install-deps.sh [--bench]
# --bench adds node and npm for the benchmark's comparison with a JavaScript
# library (tools/bench/sun-bench.sh), unless the machine has them already
# (from Debian's packages or another source).
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

pkgs=(cmake g++ make g++-mingw-w64-i686-posix wine wine32:i386 fonts-wine xvfb xauth imagemagick
      libbenchmark-dev googletest python3 clang libclang-rt-14-dev)
for p in "${pkgs[@]}"; do have "$p" || need+=("$p"); done
if [ "${1:-}" = "--bench" ]; then
  command -v node >/dev/null || need+=(nodejs)
  command -v npm >/dev/null || need+=(npm)
fi
[ ${#need[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${need[*]}" >&2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
