#!/usr/bin/env bash
# check-image.sh <objdump> <plug-in file>: the file is a PE32 i386 DLL that
# exports exactly tsxGetData, tsxOnLeftClick, tsxOnRightClick, tsxDeactivate
# by name and imports only Windows system DLLs.
set -uo pipefail
objdump=$1 file=$2
dump=$("$objdump" -p "$file") || { echo "objdump failed on $file"; exit 1; }
fail=0
grep -q 'file format pei-i386' <<<"$dump" || { echo "not a PE32 i386 image"; fail=1; }
sed -n '/^Characteristics/,/^$/p' <<<"$dump" | grep -qx $'\tDLL' || { echo "not flagged as a DLL"; fail=1; }
# The name table follows "[Ordinal/Name Pointer] Table" in the export section.
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^\s*\[\s*[0-9]*\] \(\S*\)$/\1/p' | sort | tr '\n' ' ')
want="tsxDeactivate tsxGetData tsxOnLeftClick tsxOnRightClick "
[ "$exports" = "$want" ] || { echo "exports: '$exports', expected '$want'"; fail=1; }
system='^(KERNEL32|USER32|GDI32|ADVAPI32|COMDLG32|COMCTL32|SHELL32|OLE32|OLEAUT32|msvcrt|WINMM|VERSION|SHLWAPI|MSIMG32|UXTHEME|IMM32)\.dll$'
while read -r dll; do
  grep -Eiq "$system" <<<"$dll" || { echo "imports non-system DLL $dll"; fail=1; }
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$dump")
[ "$fail" -eq 0 ] && echo "ok: $file exports $exports and imports $(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr '\n' ' ')"
exit $fail
