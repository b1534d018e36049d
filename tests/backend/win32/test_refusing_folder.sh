#!/usr/bin/env bash
# The file system in a folder that refuses new files but holds writable ones: Wine cannot lock a
# folder itself, so the folder is locked here and named to the backend's RefusingFolderTest.
set -euo pipefail
: "${BACKEND:?backend_win32.exe}" "${WINEPREFIX:?a Wine prefix}"
WINE=${WINE:-wine}
export WINEDEBUG=-all
work=$(mktemp -d /tmp/tavrolin-wine-refusing.XXXXXX)
folder="$work/refusing"
unlock() { if [ "$(id -u)" -eq 0 ]; then chattr -i "$folder" 2>/dev/null || true; else chmod u+w "$folder"; fi; }
trap 'unlock; rm -rf "$work"' EXIT

mkdir "$folder"
printf 'entry\r\n' >"$folder/list.cfg"
printf 'old\r\n' >"$folder/list.bak"
# Root writes anywhere: an immutable folder refuses even root a new file, not a write to one it holds.
if [ "$(id -u)" -eq 0 ]; then
  chattr +i "$folder" || { echo "FAIL: cannot make $folder immutable on this file system" >&2; exit 1; }
else
  chmod a-w "$folder"
fi
status=0
TAVROLIN_REFUSING_FOLDER=$(winepath -w "$folder" 2>/dev/null) \
  "$WINE" "$BACKEND" --gtest_filter='RefusingFolderTest.*' >"$work/out.txt" 2>&1 || status=$?
cat "$work/out.txt"
[ $status = 0 ] || exit $status
# Skipped is no pass.
grep -q '^\[  PASSED  \] 1 test' "$work/out.txt" || { echo "FAIL: the case did not run" >&2; exit 1; }
