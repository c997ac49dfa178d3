#!/usr/bin/env bash
# Runs a command of the project's on a fresh Debian 12 made for it: a
# debootstrap minbase in a folder, with only g++, cmake, the GoogleTest
# sources and git added, and a fresh clone of this checkout's HEAD inside. It
# shows what a green run on a machine with everything installed can hide: a
# package that tools/install-deps.sh forgets.
#
#   sudo bash tools/fresh-machine.sh [folder] [command...]
#   default folder /var/tmp/kelvane-fresh-machine, default command: bash .ci/run
#
# Needs root, debootstrap (installed when missing) and Debian's mirror. The
# machine's own certificate authorities and proxy settings are handed in, as
# a real machine of this kind has them. The cores it may use follow
# the caller's: `taskset -c 0,1 sudo bash tools/fresh-machine.sh` is a
# two-core machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-/var/tmp/kelvane-fresh-machine}")
shift || true
[ $# -gt 0 ] || set -- bash .ci/run
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: needs root" >&2; exit 2; }

command -v debootstrap >/dev/null || { apt-get update -q >/dev/null && apt-get install -y -q debootstrap >/dev/null; }
# Made anew each run. Only a folder this script made is removed.
if [ -e "$dir" ]; then
  [ -f "$dir/.kelvane-fresh-machine" ] || { echo "fresh-machine: $dir is not one of mine" >&2; exit 2; }
  rm -rf --one-file-system "$dir"
fi
mkdir -p "$dir" && touch "$dir/.kelvane-fresh-machine"
# debootstrap's own default mirror.
debootstrap --variant=minbase --include=ca-certificates bookworm "$dir" >/dev/null
cp /etc/apt/sources.list.d/*.sources "$dir/etc/apt/sources.list.d/" 2>/dev/null || true
cp /usr/local/share/ca-certificates/*.crt "$dir/usr/local/share/ca-certificates/" 2>/dev/null || true
cp /etc/resolv.conf "$dir/etc/resolv.conf"
chroot "$dir" update-ca-certificates >/dev/null
chroot "$dir" bash -c 'apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends g++ cmake googletest git >/dev/null'

git clone -q "$root" "$dir/root/kelvane"
pass=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
for v in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY KELVANE_JOBS; do
  [ -n "${!v:-}" ] && pass+=("$v=${!v}")
done
pass+=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
# The binds live in a mount namespace of the run's own, so they end with it
# however it ends, and nothing outside (an rm -rf of the folder, say) sees
# the machine's /dev through them.
unshare --mount --propagation private bash -c '
  dir=$1; shift
  for m in proc sys dev dev/pts dev/shm; do mount --bind "/$m" "$dir/$m"; done
  exec chroot "$dir" "$@"' bash "$dir" env -i "${pass[@]}" bash -c 'cd /root/kelvane && "$@"' bash "$@"
