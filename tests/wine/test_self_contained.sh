#!/usr/bin/env bash
# tavrolin.exe stands alone: every DLL it imports is one that Windows itself provides, as the
# system32 folder of the Wine prefix shows; no compiler runtime DLL needs to ship beside it. The
# DLLs loaded at their first call (their .def files in DELAY_LOADED) are system DLLs too, and none
# is imported the plain way as well: a function missing from its .def would load it at every start.
set -euo pipefail
: "${TAVROLIN:?the built tavrolin.exe}" "${OBJDUMP:?objdump for the target}" "${WINEPREFIX:?a Wine prefix}"
: "${DELAY_LOADED:?the folder of the .def files of the DLLs loaded at their first call}"

system32="$WINEPREFIX/drive_c/windows/system32"
[ -d "$system32" ] || { echo "FAIL: no $system32" >&2; exit 1; }
imports=$("$OBJDUMP" -p "$TAVROLIN" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "FAIL: no imports read from $TAVROLIN" >&2; exit 1; }
status=0
for dll in $imports; do
  [ -e "$system32/${dll,,}" ] || { echo "FAIL: $TAVROLIN needs $dll, which is no system DLL" >&2; status=1; }
done
delay_loaded=$(sed -n 's/^LIBRARY[[:space:]]*//p' "$DELAY_LOADED"/*.def)
[ -n "$delay_loaded" ] || { echo "FAIL: no LIBRARY lines in $DELAY_LOADED/*.def" >&2; exit 1; }
for dll in $delay_loaded; do
  [ -e "$system32/${dll,,}" ] || { echo "FAIL: $dll, loaded at its first call, is no system DLL" >&2; status=1; }
  for imported in $imports; do
    [ "${imported,,}" != "${dll,,}" ] ||
      { echo "FAIL: $dll is imported the plain way too, so every start loads it (a function missing from its .def?)" >&2; status=1; }
  done
done
[ $status -ne 0 ] || echo "PASS: imports only" $imports "and, at their first call," $delay_loaded
exit $status
