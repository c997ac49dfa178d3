#!/usr/bin/env bash
# One Go run as a user makes it, in the stand-in host under Wine:
#   1. the scenario goes into the plug-in's settings key, as if the user had
#      entered it in the main window last time (numbers in the Wine user's
#      decimal format, which is how the window reads them);
#   2. the host program loads Duz.tsx, makes the data query, presses the tool
#      button (the main window opens with those values), presses Go, writes
#      the scene with all its keys as JSON and unloads the plug-in;
#   3. the sun-path command computes the same scenario's frames;
#   4. run-report.py summarises the run and compares every key with them.
#
#   bash host/hostapp/run-scenario.sh <build folder> <scenario file> <out folder> [report options]
#
# Writes <out>/host.txt (the host program's whole output), query.txt (its
# data query part), scene.json, sunpath.csv and run.txt. Report options (e.g.
# --tolerance 1e-5) go to run-report.py, whose exit code fails the run when
# the keys disagree. Expects a running Wine session (tools/wine-env.sh,
# wine_session_start); the settings key of its prefix is replaced, and left
# as the plug-in saved it at unload.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 3 ] || { echo "usage: run-scenario.sh <build folder> <scenario file> <out folder> [report options]" >&2; exit 2; }
build=$(cd "$1" && pwd)
scenario=$2
out=$3
shift 3
[ -f "$scenario" ] || { echo "run-scenario: no scenario file $scenario" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
winrun() { "$root/tools/wine-run" "$@" </dev/null | tr -d '\r'; }

# --- the scenario -----------------------------------------------------------
declare -A s=([lat]=0 [lat-hemi]=N [long]=0 [long-hemi]=E [zone]=0 [north]=0 [solar]=no
              [start-month]=1 [start-day]=1 [start-hour]=12:00 [step]=1 [unit]=Hour
              [intensity]=no [light2]=yes [reflection]=no [clear-lights]=yes)
given=" "
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%%#*}
  read -r name value rest <<<"$line" || true
  [ -n "${name:-}" ] || continue
  case $name in
    lat|lat-hemi|long|long-hemi|zone|north|solar|start-month|start-day|start-hour|end-month|end-day|end-hour|\
    frames|step|unit|intensity|light2|reflection|clear-lights) ;;
    *) echo "run-scenario: $scenario: unknown setting '$name'" >&2; exit 2 ;;
  esac
  if [ -z "${value:-}" ] || [ -n "${rest:-}" ]; then
    echo "run-scenario: $scenario: '$name' wants one value" >&2; exit 2
  fi
  case $given in *" $name "*) echo "run-scenario: $scenario: '$name' given twice" >&2; exit 2 ;; esac
  given+="$name "
  s[$name]=$value
done <"$scenario"
byDate=no
case $given in *" end-month "*|*" end-day "*|*" end-hour "*) byDate=yes ;; esac
case $given in
  *" frames "*) [ $byDate = no ] || { echo "run-scenario: $scenario: give the end as a date or as frames, not both" >&2; exit 2; } ;;
  *) [ $byDate = yes ] || { echo "run-scenario: $scenario: give the end: end-month/end-day/end-hour or frames" >&2; exit 2; } ;;
esac
for f in solar intensity light2 reflection clear-lights; do
  case ${s[$f]} in
    yes|no) ;;
    *) echo "run-scenario: $scenario: '$f' wants yes or no, not '${s[$f]}'" >&2; exit 2 ;;
  esac
done
flag() { [ "${s[$1]}" = yes ] && echo 1 || echo 0; }
whole() {
  [[ ${s[$1]} =~ ^-?[0-9]+$ ]] && [ "${s[$1]}" -ge "$2" ] && [ "${s[$1]}" -le "$3" ] ||
    { echo "run-scenario: $scenario: '$1' wants a whole number from $2 to $3, not '${s[$1]}'" >&2; exit 2; }
}
hemi() {
  [ "${s[$1]}" = "$2" ] || [ "${s[$1]}" = "$3" ] ||
    { echo "run-scenario: $scenario: '$1' wants $2 or $3, not '${s[$1]}'" >&2; exit 2; }
}
hemi lat-hemi N S
hemi long-hemi E W
whole zone -12 12
whole start-month 1 12
units=(Minut Hour Day Week Month)
unitIndex=-1
for i in "${!units[@]}"; do [ "${units[$i]}" = "${s[unit]}" ] && unitIndex=$i; done
[ $unitIndex -ge 0 ] || { echo "run-scenario: $scenario: 'unit' wants Minut, Hour, Day, Week or Month, not '${s[unit]}'" >&2; exit 2; }
[ -n "${s[end-month]:-}" ] || s[end-month]=${s[start-month]}
[ -n "${s[end-day]:-}" ] || s[end-day]=${s[start-day]}
[ -n "${s[end-hour]:-}" ] || s[end-hour]=${s[start-hour]}
whole end-month 1 12
# The day lists hold 1 .. 32 (the window lowers an impossible day itself).
for d in start-day end-day; do whole $d 1 32; done
if [ $byDate = no ]; then whole frames 0 2147483647; fi

# The main window reads numbers in the user's decimal format: the Wine user
# locale of this session (LC_ALL chooses it), read back from the prefix.
sep=$("$root/tools/wine-run" reg query 'HKCU\Control Panel\International' /v sDecimal </dev/null 2>/dev/null |
      tr -d '\r' | sed -n 's/^ *sDecimal *REG_SZ *//p')
[ ${#sep} -eq 1 ] || sep=.
local_number() { echo "${1//./$sep}"; }
lat=$(local_number "${s[lat]}")
long=$(local_number "${s[long]}")
north=$(local_number "${s[north]}")
step=$(local_number "${s[step]}")

# --- into the settings key --------------------------------------------------
# Every value in the store's load order (a value missing on the way would end
# the load there). The latitude text is stored under "Longitude" and the
# longitude text under "Latitude", as the plug-in keeps them. Lights.dat is
# looked for in the out folder, where there is none: the rig gets the
# default templates, so a run does not depend on what was saved before.
reg_string() { local v=${1//\\/\\\\}; echo "\"${v//\"/\\\"}\""; }
reg_dword() { printf 'dword:%08x' $(( $1 & 0xFFFFFFFF )); }
winOut="Z:${out//\//\\}\\"
regFile=$(mktemp "$out/.settings.XXXXXX")
trap 'rm -f "$regFile"' EXIT
{
  echo 'REGEDIT4'
  echo
  echo '[-HKEY_CURRENT_USER\SOFTWARE\Vandrel\Kelvane]'
  echo
  echo '[HKEY_CURRENT_USER\SOFTWARE\Vandrel\Kelvane]'
  echo "\"WinPosAA\"=$(reg_dword 520)"
  echo "\"WinPosAB\"=$(reg_dword 110)"
  echo "\"WinPosBA\"=$(reg_dword 210)"
  echo "\"WinPosBB\"=$(reg_dword 0)"
  for v in SetOpnB SetOpnC SetOpnD SetOpnE; do echo "\"$v\"=$(reg_dword 1)"; done
  echo "\"Longitude\"=$(reg_string "$lat")"
  echo "\"Latitude\"=$(reg_string "$long")"
  echo "\"NorthInScene\"=$(reg_string "$north")"
  echo "\"NnS\"=$(reg_dword $([ "${s[lat-hemi]}" = N ] && echo 1 || echo 0))"
  echo "\"EnW\"=$(reg_dword $([ "${s[long-hemi]}" = E ] && echo 1 || echo 0))"
  echo "\"TimeZone\"=$(reg_dword "${s[zone]}")"
  echo "\"LocalSolarTime\"=$(reg_dword "$(flag solar)")"
  echo "\"StartMonthIdx\"=$(reg_dword $(( ${s[start-month]} - 1 )))"
  echo "\"StartDayIdx\"=$(reg_dword $(( ${s[start-day]} - 1 )))"
  echo "\"StartHour\"=$(reg_string "${s[start-hour]}")"
  echo "\"EndMonthIdx\"=$(reg_dword $(( ${s[end-month]} - 1 )))"
  echo "\"EndDayIdx\"=$(reg_dword $(( ${s[end-day]} - 1 )))"
  echo "\"EndHour\"=$(reg_string "${s[end-hour]}")"
  echo "\"UseStopDate\"=$(reg_dword $([ $byDate = yes ] && echo 1 || echo 0))"
  echo "\"FrameCount\"=$(reg_dword "${s[frames]:-1}")"
  echo "\"FrameStep\"=$(reg_string "$step")"
  echo "\"FrameStepUnit\"=$(reg_dword $unitIndex)"
  echo "\"Path\"=$(reg_string "$winOut")"
  echo "\"PathLoc\"=$(reg_string "${winOut}Locations.txt")"
  echo "\"MiscA\"=$(reg_dword "$(flag clear-lights)")"
  echo "\"MiscB\"=$(reg_dword "$(flag light2)")"
  echo "\"MiscC\"=$(reg_dword "$(flag reflection)")"
  echo "\"MiscD\"=$(reg_dword "$(flag intensity)")"
} | sed 's/$/\r/' >"$regFile"
"$root/tools/wine-run" regedit /S "Z:${regFile//\//\\}" </dev/null >/dev/null 2>&1
rm -f "$out/host.txt" "$out/query.txt" "$out/scene.json" "$out/sunpath.csv" "$out/run.txt"

# --- the run ----------------------------------------------------------------
status=0
winrun "$build/host/hostapp/kelvane-host.exe" --plugin "$build/plugin/Duz.tsx" --tsxapi "$build/host/tsxapi" \
  --auto-ok --query --tool-click --go --unload --write-scene "Z:$out/scene.json" >"$out/host.txt" || status=$?
# The data query's part: what the host printed up to the query's last line.
sed '/^  api level:/q' "$out/host.txt" >"$out/query.txt"
if [ $status -ne 0 ]; then
  cat "$out/host.txt" >&2
  echo "run-scenario: the host program failed (exit code $status)" >&2
  exit 1
fi

args=(--sep "$sep" --lat "$lat" --lat-hemi "${s[lat-hemi]}" --long "$long" --long-hemi "${s[long-hemi]}"
      --zone "${s[zone]}" --north "$north" --start-month "${s[start-month]}" --start-day "${s[start-day]}"
      --start-hour "${s[start-hour]}" --step "$step" --unit "${s[unit]}")
[ "$(flag solar)" = 1 ] && args+=(--solar)
[ "$(flag intensity)" = 1 ] && args+=(--intensity)
if [ $byDate = yes ]; then
  args+=(--end-month "${s[end-month]}" --end-day "${s[end-day]}" --end-hour "${s[end-hour]}")
else
  args+=(--frames "${s[frames]}")
fi
if ! winrun "$build/tools/sunpath/sunpath.exe" "${args[@]}" >"$out/sunpath.csv" 2>"$out/sunpath.err"; then
  # Nothing to compare with; what the plug-in said about the same texts is
  # in the host's output.
  {
    echo "scenario: $scenario"
    grep -A1 '^message box' "$out/host.txt" || true
    echo "the sun-path command refused the scenario: $(tr -d '\r' <"$out/sunpath.err")"
  } >"$out/run.txt"
  rm -f "$out/sunpath.err"
  cat "$out/run.txt"
  exit 1
fi
rm -f "$out/sunpath.err"

python3 "$here/run-report.py" --scenario "$scenario" --host "$out/host.txt" --scene "$out/scene.json" \
  --sunpath "$out/sunpath.csv" --separator "$sep" --intensity "$(flag intensity)" --light2 "$(flag light2)" \
  --reflection "$(flag reflection)" "$@" >"$out/run.txt" || status=$?
cat "$out/run.txt"
exit $status
