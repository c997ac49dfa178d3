#!/usr/bin/env bash
# tools/run-checked.cmake passes a command only when both its exit code and
# its output are what the test expects: a crash after the expected lines, a
# wrong exit code, a missing line and a command that hangs all fail.
#   run_checked_test.sh <cmake> <run-checked.cmake>
set -uo pipefail
cmake=$1 script=$2
failures=0
# expected result (pass|fail) | exit code | output pattern | timeout | shell command
while IFS='|' read -r want code pattern timeout command; do
  [ -n "$want" ] || continue
  args=(-DEXIT_CODE="$code" -DOUTPUT="$pattern")
  [ -n "$timeout" ] && args+=(-DTIMEOUT="$timeout")
  if "$cmake" "${args[@]}" -P "$script" -- sh -c "$command" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAILED: '$command' (exit code $code, pattern '$pattern') should $want, did $got"
    failures=$((failures + 1))
  fi
done <<'CASES'
pass|0|expected line||echo expected line
pass|4|went wrong||echo went wrong; exit 4
pass|0|||true
fail|0|expected line||echo expected line; kill -SEGV $$
fail|0|expected line||echo expected line; exit 3
fail|4|||exit 0
fail|0|expected line||echo another line
fail|0||1|sleep 10
CASES
[ "$failures" -eq 0 ] && echo "ok: run-checked passes and fails as it should"
exit "$failures"
