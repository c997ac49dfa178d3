#!/usr/bin/env bash
# Compares what the user and the host can observe of two trees: this working
# tree and a git revision (default HEAD). For a refactoring every line must be
# the same. Both trees are built (native and win32) and then driven the same
# way, by this script's copy of the steps:
#   - Duz.tsx: its exports with their ordinals, its imports, its resources
#     (type, name, language and the SHA-256 of each one's bytes);
#   - every shipped scenario and the odd ones below, run in the stand-in host
#     under Wine: what scenariokey prints for the run, the host's output (its
#     timings, sizes and the tree's path taken out), the scene JSON (its
#     SHA-256) and the settings key as the plug-in saved it at unload;
#   - the sun-path command, native and under Wine, with each run's arguments
#     and the argument lists below: its output (SHA-256), its notes and errors,
#     its exit code.
#   bash tools/compare-outputs.sh [REV]
# Writes build/compare/<tree>/*.txt and prints the diff; exit code 1 when
# they differ. Both trees share one Wine prefix (build/compare/wineprefix),
# so the locale and fonts are the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-HEAD}
cd "$root"
bash tools/install-deps.sh
work=$root/build/compare
mkdir -p "$work"
base=$work/base-src
jobs=${KELVANE_JOBS:-$(nproc)}

# --- the base tree -------------------------------------------------------------
commit=$(git rev-parse --verify "$rev^{commit}")
if [ -d "$base" ]; then git worktree remove --force "$base" >/dev/null 2>&1 || rm -rf "$base"; fi
git worktree prune
git worktree add --detach "$base" "$commit" >/dev/null

build_tree() {
  local tree=$1
  for preset in native win32; do
    (cd "$tree" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" >/dev/null) || {
      echo "compare-outputs: the $preset build of $tree failed" >&2
      return 1
    }
  done
}
echo "compare-outputs: building $rev ($commit) in $base and this tree" >&2
build_tree "$base"
build_tree "$root"

export KELVANE_WINEPREFIX=$work/wineprefix
source tools/wine-env.sh
wine_session_start
trap 'wine_session_stop' EXIT

# --- the odd runs ----------------------------------------------------------------
# Entries the window accepts, reads silently or reports: each is the default
# scenario with the lines given here in place of its own.
odd=$work/scenarios
rm -rf "$odd"
mkdir -p "$odd"
odd_scenario() {
  local name=$1
  shift
  local lines=("$@") drop=""
  for l in "${lines[@]}"; do drop+="${l%% *}|"; done
  grep -Ev "^(${drop%|})( |$)" tools/scenarios/default.scenario >"$odd/$name.scenario"
  # A name alone only drops its line: the end date left out for frames.
  for l in "${lines[@]}"; do
    if [[ $l == *" "* ]]; then printf '%s\n' "$l"; fi
  done >>"$odd/$name.scenario"
}
odd_scenario day-32 "start-day 32" "end-day 32" "start-month 2" "end-month 3"
odd_scenario hours-carry "start-hour 25:70" "end-hour 30:00"
odd_scenario hour-no-colon "start-hour 12" "end-hour :30"
odd_scenario hour-bad "start-hour ab:cd"
odd_scenario wraps "start-month 12" "start-day 10" "end-month 1" "end-day 5" "unit Hour" "step 6"
odd_scenario by-frames "end-month" "end-day" "end-hour" "frames 25" "unit Hour" "step 1"
odd_scenario no-frames "end-month" "end-day" "end-hour" "frames 0"
odd_scenario step-bad "step 1x"
odd_scenario step-zero "end-month" "end-day" "end-hour" "frames 3" "step 0"
odd_scenario lat-bad "lat 4x.30"
odd_scenario north-bad "north n"
odd_scenario far-place "lat 91.75" "long 190.30" "solar yes" "intensity no" "light2 no" "reflection yes"
odd_scenario south-west "lat-hemi S" "long-hemi W" "zone -5" "north 37.5" "clear-lights no"
odd_scenario frames-day-30 "end-month" "end-day" "end-hour" "frames 5" "start-month 2" "start-day 30" "unit Day" "step 1"
odd_scenario end-day-lowered "start-month 3" "end-month 2" "end-day 31" "unit Day" "step 7"
odd_scenario end-hour-bad "end-hour ab:cd"
odd_scenario date-step-zero "step 0"

# Argument lists of the sun-path command beyond the scenarios' own.
sunpath_cases() {
  cat <<'EOF'
--help
--frames 10
--frames 10 --end-month 3
--end-month 3 --start-day 0
--end-month 3 --unit Year
--end-month 3 --zone 13
--end-month 2 --end-day 31 --year 2023
--end-month 2 --end-day 31 --year 2024
--start-month 2 --start-day 30 --frames 3 --year 2023
--frames 2,5 --sep ,
--frames 2.5 --sep .
--lat 46,03 --long 14,30 --sep , --frames 5 --step 0,7 --unit Day
--frames 4 --step 0
--end-month 6 --step 0
--frames 3 --step -1 --unit Week
--frames 3 --step 1e40
--frames 3 --lat abc
--frames 3 --north x
--frames 3 --start-hour ab:cd
--frames 3 --start-hour 25:70 --solar --intensity
--end-month 1 --end-day 5 --start-month 12 --start-day 10 --step 1 --unit Day --year 2026
--frames 3 --host-timing --year 2027
--frames 3 --sep 5
--bogus
--frames
--frames 3 --frames 4
--start-month 3 --end-month 2 --end-day 31 --year 2024
--start-month 3 --end-month 2 --end-day 29 --year 2027
--start-day 07 --frames 2
--start-month 4 --start-day 32 --frames 2 --lat x
--end-month 3 --step 1e-30
--start-month 2 --start-day 31 --frames 3 --step 0,5 --sep , --unit Day --year 2028
EOF
}

# --- the capture -----------------------------------------------------------------
pe_dump() {
  python3 - "$1" <<'PY'
import hashlib, struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
nsec = struct.unpack_from("<H", data, pe + 6)[0]
optsize = struct.unpack_from("<H", data, pe + 20)[0]
opt = pe + 24
dirs = opt + 96
sections = []
for i in range(nsec):
    s = opt + optsize + 40 * i
    name = data[s:s + 8].rstrip(b"\0").decode()
    vsize, va, rsize, raw = struct.unpack_from("<IIII", data, s + 8)
    sections.append((name, va, max(vsize, rsize), raw))
def off(rva):
    for _, va, size, raw in sections:
        if va <= rva < va + size:
            return rva - va + raw
    raise ValueError(hex(rva))
def cstr(rva):
    o = off(rva)
    return data[o:data.index(b"\0", o)].decode()
exp_rva = struct.unpack_from("<I", data, dirs)[0]
if exp_rva:
    e = off(exp_rva)
    name_rva, ordinal_base, nfun, nnames, funs, names, ords = struct.unpack_from("<IIIIIII", data, e + 12)
    print("export dll:", cstr(name_rva), "ordinal base", ordinal_base, "functions", nfun)
    for i in range(nnames):
        n = cstr(struct.unpack_from("<I", data, off(names) + 4 * i)[0])
        o = struct.unpack_from("<H", data, off(ords) + 2 * i)[0]
        print("export:", o + ordinal_base, n)
imp_rva = struct.unpack_from("<I", data, dirs + 8)[0]
imports = []
d = off(imp_rva)
while True:
    lookup, _, _, name_rva, thunks = struct.unpack_from("<IIIII", data, d)
    if name_rva == 0:
        break
    dll = cstr(name_rva)
    t = off(lookup or thunks)
    while True:
        v = struct.unpack_from("<I", data, t)[0]
        if v == 0:
            break
        imports.append(f"import: {dll} " + (f"#{v & 0xFFFF}" if v & 0x80000000 else cstr(v + 2)))
        t += 4
    d += 20
for line in sorted(imports):
    print(line)
res_rva = struct.unpack_from("<I", data, dirs + 16)[0]
def walk(rva_dir, path):
    o = off(res_rva + rva_dir)
    named, ids = struct.unpack_from("<HH", data, o + 12)
    for i in range(named + ids):
        ident, target = struct.unpack_from("<II", data, o + 16 + 8 * i)
        if ident & 0x80000000:
            so = off(res_rva + (ident & 0x7FFFFFFF))
            n = struct.unpack_from("<H", data, so)[0]
            label = data[so + 2:so + 2 + 2 * n].decode("utf-16-le")
        else:
            label = str(ident)
        if target & 0x80000000:
            walk(target & 0x7FFFFFFF, path + [label])
        else:
            entry = off(res_rva + target)
            drva, size = struct.unpack_from("<II", data, entry)
            blob = data[off(drva):off(drva) + size]
            print("resource:", "/".join(path + [label]), size, hashlib.sha256(blob).hexdigest())
if res_rva:
    walk(0, [])
PY
}

capture() {
  local tree=$1 out=$2
  local b=$tree/build/win32 nb=$tree/build/native run=$work/run
  rm -rf "$out" "$run"
  mkdir -p "$out" "$run"
  pe_dump "$b/plugin/Duz.tsx" >"$out/dll.txt"
  local runs=() s
  for s in "$root"/tools/scenarios/*.scenario "$odd"/*.scenario; do runs+=("$s"); done
  local key='HKCU\Software\Vandrel\Kelvane'
  local winRun="Z:${run//\//\\}\\"
  : >"$out/runs.txt"
  : >"$out/sunpath.txt"
  for s in "${runs[@]}"; do
    local name
    name=$(basename "$s" .scenario)
    wine reg delete "$key" /f >/dev/null 2>&1 || true
    rm -f "$run/"*
    local plan rc=0
    plan=$(winrun "$b/tools/scenariokey/scenariokey.exe" "$s" "$winRun" 2>&1) || rc=$?
    {
      echo "=== $name"
      echo "scenariokey exit $rc"
      printf '%s\n' "$plan" | sed "s#${root}/#ROOT/#g"
    } >>"$out/runs.txt"
    [ $rc -eq 0 ] || continue
    local sp=() host=() north=0 line
    while IFS= read -r line; do
      case $line in
        "sunpath "*) sp+=("${line#sunpath }") ;;
        "host "*) host+=("${line#host }") ;;
        "report north="*) north=${line#report north=} ;;
      esac
    done <<<"$plan"
    rc=0
    winrun "$b/host/hostapp/kelvane-host.exe" --plugin "$b/plugin/Duz.tsx" --tsxapi "$b/host/tsxapi" --auto-ok \
      "${host[@]}" --query --north "$north" --tool-click --go --unload --write-scene "Z:$run/scene.json" \
      >"$run/host.txt" 2>&1 || rc=$?
    {
      echo "host exit $rc"
      sed -E "s#[A-Z]:[\\/][^ ]*(build[\\/]win32|run)[\\/]#PATH/#g; s/[0-9.]+ s\b/T s/g; s/[0-9.]+ MB/M MB/g" \
        "$run/host.txt" | grep -v '^  working set:'
      [ -f "$run/scene.json" ] && echo "scene.json $(sha256sum <"$run/scene.json" | cut -c1-64)"
      echo "settings key at unload:"
      wine reg export "$key" "$run/key.reg" /y >/dev/null 2>&1 || true
      [ -f "$run/key.reg" ] && iconv -f UTF-16LE -t UTF-8 "$run/key.reg" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//' || true
    } >>"$out/runs.txt"
    (IFS=$'\037'; printf '%s\n' "${sp[*]}") >>"$out/sunpath-args.txt"
  done
  # One argument list a line, the arguments parted by the unit separator, so
  # that an empty or spaced text stays one argument.
  { cat "$out/sunpath-args.txt"; sunpath_cases | tr ' ' '\037'; } | while IFS= read -r line; do
    local args=() rc=0 nrc=0 w n
    IFS=$'\037' read -r -a args <<<"$line"
    w=$(winrun "$b/tools/sunpath/sunpath.exe" "${args[@]}" 2>"$run/err" | sha256sum | cut -c1-64) || rc=$?
    n=$("$nb/tools/sunpath/sunpath" "${args[@]}" 2>"$run/nerr" </dev/null | sha256sum | cut -c1-64) || nrc=$?
    {
      echo "=== sunpath ${line//$'\037'/ }"
      echo "wine: exit $rc output $w"
      tr -d '\r' <"$run/err" | sed 's/^/wine stderr: /'
      echo "native: exit $nrc output $n"
      sed 's/^/native stderr: /' "$run/nerr"
    } >>"$out/sunpath.txt"
  done
  rm -rf "$run" "$out/sunpath-args.txt"
}

echo "compare-outputs: driving $rev" >&2
capture "$base" "$work/before"
echo "compare-outputs: driving this tree" >&2
capture "$root" "$work/after"
status=0
for f in dll runs sunpath; do
  if diff -u "$work/before/$f.txt" "$work/after/$f.txt"; then
    echo "compare-outputs: $f: the same ($(wc -l <"$work/after/$f.txt") lines)"
  else
    status=1
  fi
done
exit $status
