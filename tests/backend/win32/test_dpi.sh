#!/usr/bin/env bash
# The window's layout at 96, 120 and 144 DPI: the DPI set in the prefix's registry as Windows'
# display settings set it, the window tests run against the control table at each, the setting
# taken away again. Runs alone: every program in the prefix sees the setting.
set -euo pipefail
: "${BACKEND:?backend_win32.exe}" "${WINEPREFIX:?a Wine prefix}" "${DISPLAY:?an X display}"
WINE=${WINE:-wine}
export WINEDEBUG=-all
desktop_key='HKCU\Control Panel\Desktop'
trap '"$WINE" reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true' EXIT

for dpi in 96 120 144; do
  echo "at $dpi DPI"
  "$WINE" reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  TAVROLIN_TEST_DPI=$dpi "$WINE" "$BACKEND" --gtest_filter='WindowTest.*' --gtest_brief=1
done
