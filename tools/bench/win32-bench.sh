# Sourced by the benchmarks that run the plug-in in the stand-in host: builds
# the targets named with the win32 preset, starts a Wine session and makes a
# scratch folder, $work ($winWork as Windows names it), removed with the
# session when the script ends. Expects $root, the tree's top, as current
# folder.
#   source tools/bench/win32-bench.sh <targets...>
bash tools/install-deps.sh
build=build/win32
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "${KELVANE_JOBS:-$(nproc)}" --target "$@" >/dev/null
source tools/wine-env.sh
wine_session_start
work=$(mktemp -d "$root/build/$(basename "$0" .sh)-bench.XXXXXX")
trap 'rm -rf "$work"; wine_session_stop' EXIT
winWork="Z:${work//\//\\}\\"
