#!/usr/bin/env bash
# A session started while a wineserver already runs on the prefix uses that
# server, says so in one line, and leaves it running when it stops; a script
# under set -e goes on past it (wineserver -p answers 2 in that case).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/wine-env.sh"
[ -f "$WINEPREFIX/.kelvane-ready" ] || wine_prefix_init
# Under tools/test.sh its session's server runs already; alone, start one.
first=0
wineserver -p >/dev/null 2>&1 </dev/null || first=$?
said=$(mktemp)
trap 'rm -f "$said"; [ $first -ne 0 ] || wineserver -k >/dev/null 2>&1 || true' EXIT
wine_session_start 2>"$said"
wine cmd /c exit >/dev/null 2>&1 </dev/null
wine_session_stop
rc=0
wineserver -p >/dev/null 2>&1 </dev/null || rc=$?
grep -q "using the wineserver already running on $WINEPREFIX" "$said" ||
  { echo "FAIL: no word of the running server: '$(cat "$said")'"; exit 1; }
[ "$(wc -l <"$said")" -eq 1 ] || { echo "FAIL: not one line: '$(cat "$said")'"; exit 1; }
[ $rc -eq 2 ] || { echo "FAIL: the running server was stopped (wineserver -p then gave $rc)"; exit 1; }
echo "ok: $(cat "$said")"
