#!/usr/bin/env bash
# The installer in a fresh Wine prefix: a silent install per machine, the program and its
# shortcut and its "Apps & features" entry; the installed program keeping and launching its list
# in %APPDATA%\Tavrolin, whether its folder is writable (as Wine leaves it) or not; start at login
# in the Run key; a silent uninstall, waited for, that leaves the user's files alone.
set -euo pipefail
: "${SETUP:?the built installer}" "${TAVROLIN:?the built tavrolin.exe}" "${OBJDUMP:?objdump for the target}"
: "${DISPLAY:?an X display}"
WINE=${WINE:-wine}
export WINEDEBUG=-all

work=$(mktemp -d -t tavrolin-wine-setup.XXXXXX)
export WINEPREFIX=$work/prefix
install_dir="$WINEPREFIX/drive_c/Program Files/Tavrolin"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavrolin.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrolin'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
cleanup() {
  [ "$(id -u)" -ne 0 ] || chattr -i "$install_dir" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/wine_lib.sh"
wine_quiet() { "$WINE" "$@" 2>>"$work/wine.log"; }
# A registry value as reg prints it: the text after its name and type.
reg_value() { wine_quiet reg query "$1" /v "$2" | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
# Bounded: a program that opened a window instead would wait for a click forever.
installed() { timeout 60 "$WINE" 'C:\Program Files\Tavrolin\tavrolin.exe' "$@" 2>>"$work/wine.log"; }

# Where only 64-bit Windows programs run, a 32-bit setup would not start.
"$OBJDUMP" -f "$SETUP" | grep 'file format pei-x86-64' >/dev/null || fail "$SETUP is no 64-bit program"

echo "a fresh prefix"
WINEDLLOVERRIDES='mscoree,mshtml=' wineboot -i >>"$work/wine.log" 2>&1 || { cat "$work/wine.log"; fail "wineboot"; }

echo "silent install"
wine_quiet "$SETUP" /S || fail "the installer ended with status $?: $(tail -n5 "$work/wine.log")"
cmp -s "$TAVROLIN" "$install_dir/tavrolin.exe" || fail "no tavrolin.exe in $install_dir: $(ls "$install_dir" 2>&1)"
[ -f "$install_dir/uninstall.exe" ] || fail "no uninstaller"
[ -f "$install_dir/Tavrolin.installed" ] || fail "the installed copy is not marked: $(ls "$install_dir")"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
grep -qaF 'Tavrolin\tavrolin.exe' "$shortcut" || fail "the shortcut names no Tavrolin\\tavrolin.exe"
[ "$(reg_value "$uninstall_key" DisplayName)" = Tavrolin ] || fail "no DisplayName in $uninstall_key"
[ -n "$(reg_value "$uninstall_key" DisplayVersion)" ] || fail "no DisplayVersion"
[ "$(reg_value "$uninstall_key" UninstallString)" = '"C:\Program Files\Tavrolin\uninstall.exe"' ] ||
  fail "UninstallString: $(reg_value "$uninstall_key" UninstallString)"
[ "$(reg_value "$uninstall_key" QuietUninstallString)" = '"C:\Program Files\Tavrolin\uninstall.exe" /S' ] ||
  fail "QuietUninstallString: $(reg_value "$uninstall_key" QuietUninstallString)"

appdata=$(winepath -u "$(wine_quiet cmd /c echo %APPDATA% | tr -d '\r')" 2>/dev/null)
[ -d "$appdata" ] || fail "no %APPDATA% folder: $appdata"
data="$appdata/Tavrolin"
installed_files=$(printf 'Tavrolin.installed\ntavrolin.exe\nuninstall.exe')

echo "the installed program, its folder writable: the list lives in %APPDATA%\\Tavrolin all the same"
[ -w "$install_dir" ] || fail "Wine's Program Files is not writable here"
installed -auto >"$work/auto.txt" || fail "-auto ended with status $?: $(cat "$work/auto.txt")"
cmp -s "$data/autostart.cfg" <(printf '\r\n') || fail "no empty list in $data: $(ls -la "$data" 2>&1)"
[ "$(ls "$install_dir")" = "$installed_files" ] || fail "files in $install_dir: $(ls "$install_dir")"
rm -r "$data"

echo "the installed program, its folder closed to the user: the list lives in %APPDATA%\\Tavrolin"
# Root writes anywhere: an immutable folder refuses even root a new file.
if [ "$(id -u)" -eq 0 ]; then
  chattr +i "$install_dir" || fail "cannot make $install_dir immutable on this file system"
else
  chmod a-w "$install_dir"
fi
installed -auto >"$work/auto.txt" || fail "-auto ended with status $?: $(cat "$work/auto.txt")"
cmp -s "$data/autostart.cfg" <(printf '\r\n') || fail "no empty list in $data: $(ls -la "$data" 2>&1)"
[ "$(ls "$install_dir")" = "$installed_files" ] || fail "files in $install_dir: $(ls "$install_dir")"

mkdir -p "$work/tools"
printf '@echo off\r\necho ran> "%%~dp0marker.txt"\r\n' >"$work/tools/marker.bat"
printf '%s\r\n' "$(winepath -w "$work/tools/marker.bat" 2>/dev/null)" >"$data/autostart.cfg"
installed -auto >"$work/auto.txt" || fail "-auto ended with status $?: $(cat "$work/auto.txt")"
eventually 20 '[ -f "$work/tools/marker.txt" ]' || fail "the list in $data was not launched: $(cat "$work/auto.txt")"

echo "start at login: the Run key's value, set and cleared"
installed --start-at-login >"$work/login.txt" || fail "--start-at-login: $(cat "$work/login.txt")"
[ "$(reg_value "$run_key" Tavrolin)" = '"C:\Program Files\Tavrolin\tavrolin.exe" -auto' ] ||
  fail "the Run key holds: $(reg_value "$run_key" Tavrolin)"
installed --no-start-at-login >"$work/login.txt" || fail "--no-start-at-login: $(cat "$work/login.txt")"
! wine_quiet reg query "$run_key" /v Tavrolin >/dev/null || fail "the Run key still holds Tavrolin"

echo "silent uninstall: the program, its shortcut, its entry and its start at login go; the user's list stays"
[ "$(id -u)" -ne 0 ] || chattr -i "$install_dir"
chmod u+w "$install_dir"
installed --start-at-login >/dev/null || fail "--start-at-login before the uninstall"
# The uninstaller runs from a copy of itself and returns at once: every process of the prefix is
# waited for, and only then are its results looked at (it removes the folder before the shortcut).
wine_quiet 'C:\Program Files\Tavrolin\uninstall.exe' /S
timeout 120 wineserver -w || fail "the uninstaller did not end"
[ ! -e "$install_dir" ] || fail "left in $install_dir: $(ls "$install_dir")"
[ ! -e "$shortcut" ] || fail "the shortcut stayed"
! wine_quiet reg query "$uninstall_key" >/dev/null || fail "the Apps & features entry stayed"
! wine_quiet reg query "$run_key" /v Tavrolin >/dev/null || fail "start at login stayed, naming a removed program"
[ -f "$data/autostart.cfg" ] || fail "the uninstaller took the user's list"
echo "PASS"
