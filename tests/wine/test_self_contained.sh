#!/usr/bin/env bash
# tavrolin.exe stands alone: every DLL it imports is one that Windows itself provides, as the
# system32 folder of the Wine prefix shows; no compiler runtime DLL needs to ship beside it.
set -euo pipefail
: "${TAVROLIN:?the built tavrolin.exe}" "${OBJDUMP:?objdump for the target}" "${WINEPREFIX:?a Wine prefix}"

system32="$WINEPREFIX/drive_c/windows/system32"
[ -d "$system32" ] || { echo "FAIL: no $system32" >&2; exit 1; }
imports=$("$OBJDUMP" -p "$TAVROLIN" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "FAIL: no imports read from $TAVROLIN" >&2; exit 1; }
status=0
for dll in $imports; do
  [ -e "$system32/${dll,,}" ] || { echo "FAIL: $TAVROLIN needs $dll, which is no system DLL" >&2; status=1; }
done
[ $status -ne 0 ] || echo "PASS: imports only" $imports
exit $status
