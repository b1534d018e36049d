#!/usr/bin/env bash
# The program's own files at paths outside the ANSI code page (1252 here): a portable copy in a
# folder named in Cyrillic and Japanese uses the list beside it, and a user whose %APPDATA% is
# named in Cyrillic keeps a list there; messages name such paths rightly.
# Needs DISPLAY (an X server with a window manager), WINEPREFIX, and the programs named below.
set -euo pipefail
: "${TAVROLIN:?the built tavrolin.exe}" "${TAVROLIN_PROBE:?tavrolin_probe.exe}"
: "${DISPLAY:?an X display}" "${WINEPREFIX:?a Wine prefix}"
WINE=${WINE:-wine}
export WINEDEBUG=-all

shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
work=$(mktemp -d /tmp/tavrolin-wine-paths.XXXXXX)
user_home=$(mktemp -d "$WINEPREFIX/drive_c/users/Дмитрий.XXXXXX")
pids=()
unlock() { if [ "$(id -u)" -eq 0 ]; then chattr -i "$1" 2>/dev/null || true; else chmod u+w "$1"; fi; }
lock() {
  # Root writes anywhere: an immutable folder refuses even root a new file.
  if [ "$(id -u)" -eq 0 ]; then chattr +i "$1" || fail "cannot make $1 immutable on this file system"
  else chmod a-w "$1"; fi
}
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "$WINE" reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d '%USERPROFILE%\AppData\Roaming' /f >/dev/null 2>&1 || true
  unlock "$work/installed"
  rm -rf "$work" "$user_home"
}
trap cleanup EXIT

source "$(dirname "$0")/wine_lib.sh"
run() { timeout 60 "$WINE" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt"; }
marker_bat() { printf '@echo off\r\necho ran> "%%~dp0%s"\r\n' "$2" >"$1"; }

echo "a portable copy in a folder named outside the code page uses the list beside it"
portable="$work/Программа 日本"
mkdir -p "$portable"
cp "$TAVROLIN" "$portable/tavrolin.exe"
marker_bat "$portable/marker.bat" marker.txt
# The entry is relative: the program's folder is the current folder.
printf 'marker.bat\r\n' >"$portable/autostart.cfg"
run "$portable/tavrolin.exe" -auto || fail "-auto ended with status $?: $(cat "$work/stderr.txt")"
eventually 20 '[ -f "$portable/marker.txt" ]' || fail "the list beside the program was not launched: $(cat "$work/stdout.txt" "$work/stderr.txt")"
[ "$(tr -d '\r' <"$work/stdout.txt")" = "Launching marker.bat with no commands... OK" ] ||
  fail "the automatic mode's output: $(cat "$work/stdout.txt")"
run "$portable/tavrolin.exe" --help || fail "--help ended with status $?"
grep -qF "Files, in $(winpath "$portable"):" <(tr -d '\r' <"$work/stdout.txt") ||
  fail "--help names the folder as: $(grep Files "$work/stdout.txt")"

echo "%APPDATA% named outside the code page holds the list of a program whose folder is closed"
mkdir -p "$user_home/AppData/Roaming" "$work/installed" "$work/tools"
win_roaming=$(winpath "$user_home/AppData/Roaming")
"$WINE" reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d "$win_roaming" /f >/dev/null 2>&1 ||
  fail "cannot set the user's AppData folder"
cp "$TAVROLIN" "$work/installed/tavrolin.exe"
lock "$work/installed"
data="$user_home/AppData/Roaming/Tavrolin"
run "$work/installed/tavrolin.exe" -auto || fail "-auto ended with status $?: $(cat "$work/stderr.txt")"
cmp -s "$data/autostart.cfg" <(printf '\r\n') || fail "no empty list in $data: $(cat "$work/stderr.txt")"
[ -f "$data/Tavrolin.cfg" ] || fail "no settings file in $data"
marker_bat "$work/tools/marker.bat" appdata.txt
printf '%s\r\n' "$(winpath "$work/tools/marker.bat")" >"$data/autostart.cfg"
run "$work/installed/tavrolin.exe" -auto || fail "-auto ended with status $?: $(cat "$work/stderr.txt")"
eventually 20 '[ -f "$work/tools/appdata.txt" ]' || fail "the list in $data was not launched: $(cat "$work/stdout.txt")"

echo "a message names such a path rightly"
rm "$data/autostart.cfg"
mkdir "$data/autostart.cfg"
"$WINE" "$work/installed/tavrolin.exe" >/dev/null 2>&1 &
pids+=($!)
eventually 30 'probe message >/dev/null' || fail "no message box for a list file that is a folder"
message=$(probe message)
[ "$message" = "Cannot create the launch list file $(winpath "$data")\\autostart.cfg: Is a folder." ] ||
  fail "the message: $message"
probe answer
eventually 30 'probe close' || fail "the window did not come"
status=0
run "$work/installed/tavrolin.exe" -auto || status=$?
[ $status = 1 ] || fail "-auto ended with status $status, not 1"
grep -qxF "Cannot create the launch list file $(winpath "$data")\autostart.cfg: Is a folder." <(tr -d '\r' <"$work/stderr.txt") ||
  fail "-auto's standard error: $(cat "$work/stderr.txt")"
echo "PASS"
