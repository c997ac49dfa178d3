#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian 12 machine.
# Idempotent: does nothing when everything is there. Needs root for apt.
#   tools/install-deps.sh
# Node and npm are always installed (unless the machine has them already,
# from Debian's packages or another source): the main job checks its glTF
# asset with the Khronos validator from npm, put into
# tools/gltf-validate/node_modules; it compares its sun with Astronomy
# Engine's (tools/ephemeris/node_modules), and the tests read the asset with
# three.js (tools/gltf-three/node_modules), each the version pinned by its
# package-lock.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# blender (with python3-numpy, which its glTF importer needs): the tests' glTF
# consumer, about 30 s and 630 MB to install here. tzdata: the capitals
# list's test reads the summer times from it. python3-fonttools with
# fonts-dejavu-core: the sun-path diagram's texts measured in their face.
pkgs=(cmake g++ make g++-mingw-w64-i686-posix wine wine32:i386 fonts-wine xvfb xauth imagemagick
      libbenchmark-dev googletest python3 clang libclang-rt-14-dev libtinygltf-dev nlohmann-json3-dev
      librsvg2-bin blender python3-numpy tzdata python3-fonttools fonts-dejavu-core)
for p in "${pkgs[@]}"; do have "$p" || need+=("$p"); done
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)

if [ ${#need[@]} -gt 0 ]; then
  echo "install-deps: installing ${need[*]}" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# The npm test tools: folder under tools/, the package that shows it is
# there, what it is.
npm_tool() {
  local dir=$root/tools/$1
  if [ ! -f "$dir/node_modules/$2/package.json" ]; then
    echo "install-deps: installing $3 into $dir/node_modules" >&2
    npm ci --prefix "$dir" --no-audit --no-fund --loglevel=error >&2
  fi
}
npm_tool gltf-validate gltf-validator "the glTF validator"
npm_tool ephemeris astronomy-engine "Astronomy Engine"
npm_tool gltf-three three "three.js, the second consumer of the main job's glTF asset"
