#!/usr/bin/env bash
# The real tavrolin.exe under Wine: launches with their effects, keys arriving in a real window,
# saving with a backup, the window position round trip, and "-auto" ending without a window.
# Needs DISPLAY (an X server with a window manager), WINEPREFIX, and the programs named below.
set -euo pipefail
: "${TAVROLIN:?the built tavrolin.exe}" "${KEY_RECORDER:?key_recorder.exe}" "${TAVROLIN_PROBE:?tavrolin_probe.exe}"
: "${DISPLAY:?an X display}" "${WINEPREFIX:?a Wine prefix}"
WINE=${WINE:-wine}
export WINEDEBUG=-all

work=$(mktemp -d -t tavrolin-wine-e2e.XXXXXX)
app="$work/app"
pids=()
cleanup() {
  local pid
  probe close "Key Recorder" || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../e2e/close_button.sh"

start_tavrolin() {
  "$WINE" "$app/tavrolin.exe" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  tavrolin_pid=$!
  pids+=("$tavrolin_pid")
}
window_shown() { xdotool search --onlyvisible --name '^Quellmar Tavrolin$' >/dev/null 2>&1; }
wait_window() { eventually 30 window_shown || fail "the window did not appear"; }
wait_ended() { eventually 30 '! kill -0 $tavrolin_pid 2>/dev/null' || fail "tavrolin.exe did not end"; }
expect_bytes() { cmp -s "$1" <(printf "$2") || fail "$1 holds $(od -c "$1" | head -n4)"; }

mkdir -p "$app"
cp "$TAVROLIN" "$app/tavrolin.exe"
cp "$KEY_RECORDER" "$app/key_recorder.exe"
printf '@echo off\r\necho ran> "%%~dp0marker.txt"\r\n' >"$app/marker.bat"
win_app=$(winpath "$app")

echo "first start: the list file is created, the window shown"
start_tavrolin
wait_window
expect_bytes "$app/autostart.cfg" '\r\n'
# A picture of the window as first shown, when asked for; it is mapped before it is painted.
if [ -n "${TAVROLIN_SCREENSHOT:-}" ]; then
  sleep 1
  import -window root "$TAVROLIN_SCREENSHOT"
fi
probe close
wait_ended
grep -q '^left=' "$app/Tavrolin.cfg" || fail "no left= in Tavrolin.cfg"

echo "launch all: OK with its effect, Error 2, keys in a real window"
printf '%s\r\n' "$win_app\\marker.bat" "$win_app\\missing.exe" "$win_app\\key_recorder.exe,2000|\"he+llo\",ENTER" \
  >"$app/autostart.cfg"
start_tavrolin
wait_window
probe check Check2 0
probe click Command1
eventually 40 '[ "$(probe list List2 | wc -l)" -ge 3 ]' || fail "three log lines expected: $(probe list List2)"
log=$(probe list List2)
grep -qxF "Launching $win_app\\marker.bat with no commands... OK" <<<"$log" || fail "marker log: $log"
grep -qxF "Launching $win_app\\missing.exe with no commands... Error 2" <<<"$log" || fail "missing log: $log"
grep -qxF "Launching $win_app\\key_recorder.exe with commands [\"he+llo\",ENTER]. OK" <<<"$log" || fail "keys log: $log"
eventually 20 '[ -f "$app/marker.txt" ]' || fail "the batch file did not run"
eventually 20 'cmp -s "$app/keys.txt" <(printf "heLlo\r\n")' || fail "keys arrived as $(od -c "$app/keys.txt" 2>/dev/null | head -n3)"

echo "save: backup first, then the list with the added entry"
cp "$app/autostart.cfg" "$work/before.cfg"
probe settext txtApp 'C:\added.exe'
probe click Command7
probe click Command4
eventually 10 '[ "$(probe message)" = "List saved!" ]' || fail "no \"List saved!\" box: $(probe message)"
probe answer
eventually 10 '! probe message >/dev/null' || fail "the box stayed open"
cmp -s "$work/before.cfg" "$app/autostart.bak" || fail "the backup is not the list as it was"
{ cat "$work/before.cfg"; printf 'C:\\added.exe\r\n'; } | cmp -s - "$app/autostart.cfg" || fail "saved list: $(od -c "$app/autostart.cfg" | tail -n4)"

echo "a list in UTF-8 (a modern Notepad's, with or without its mark) and one in the ANSI code page:"
echo "  each launches its non-ASCII path and is saved back byte for byte"
probe close
wait_ended
cp "$app/autostart.cfg" "$work/saved.cfg"
mkdir -p "$app/Café"
printf '@echo off\r\necho ran> "%%~dp0marker.txt"\r\n' >"$app/Café/marker.bat"
utf8_entry="$win_app\\Café\\marker.bat"
ansi_entry=$(printf '%s' "$utf8_entry" | iconv -f UTF-8 -t CP1252)
printf '\xEF\xBB\xBF%s\r\n' "$utf8_entry" >"$work/utf8-mark.cfg"
printf '%s\r\n' "$utf8_entry" >"$work/utf8.cfg"
printf '%s\r\n' "$ansi_entry" >"$work/ansi.cfg"
for list in utf8-mark utf8 ansi; do
  cp "$work/$list.cfg" "$work/encoded.cfg"
  cp "$work/encoded.cfg" "$app/autostart.cfg"
  rm -f "$app/Café/marker.txt"
  start_tavrolin
  wait_window
  probe check Check2 0
  probe click Command1
  eventually 20 '[ -f "$app/Café/marker.txt" ]' || fail "$(od -c "$work/encoded.cfg" | head -n2): not launched: $(probe list List2)"
  probe list List2 | grep ' OK$' >/dev/null || fail "the launch of $(od -c "$work/encoded.cfg" | head -n2) logged $(probe list List2)"
  probe click Command4
  eventually 10 '[ "$(probe message)" = "List saved!" ]' || fail "no \"List saved!\" box: $(probe message)"
  probe answer
  cmp -s "$work/encoded.cfg" "$app/autostart.cfg" || fail "saved as $(od -c "$app/autostart.cfg" | head -n3), read as $(od -c "$work/encoded.cfg" | head -n3)"
  probe close
  wait_ended
done
cp "$work/saved.cfg" "$app/autostart.cfg"
start_tavrolin
wait_window

echo "window position: stored at close, restored at the next start"
probe move 123 77
eventually 5 '[ "$(probe place)" = "123 77" ]' || fail "the window did not move: $(probe place)"
probe close
wait_ended
cfg=$(tr -d '\r' <"$app/Tavrolin.cfg")
grep -qx "left=$((123 * 15))" <<<"$cfg" && grep -qx "top=$((77 * 15))" <<<"$cfg" || fail "Tavrolin.cfg holds $cfg"
start_tavrolin
wait_window
eventually 10 '[ "$(probe place)" = "123 77" ]' || fail "restored at $(probe place), expected 123 77"

echo "log-off: the close runs and stores the position"
probe move 200 150
eventually 5 '[ "$(probe place)" = "200 150" ]'
probe endsession
grep -q "^left=$((200 * 15))\$" <(tr -d '\r' <"$app/Tavrolin.cfg") || fail "after log-off: $(cat "$app/Tavrolin.cfg")"
wait_ended

echo "the window manager's close while \"List saved!\" is open: the box closes, the program ends, the place is stored"
start_tavrolin
wait_window
probe move 210 160
eventually 5 '[ "$(probe place)" = "210 160" ]' || fail "the window did not move: $(probe place)"
probe click Command4
eventually 10 '[ "$(probe message)" = "List saved!" ]' || fail "no \"List saved!\" box: $(probe message)"
click_close_button "$(xdotool search --onlyvisible --name '^Quellmar Tavrolin$' | head -n1)"
wait_ended
grep -q "^left=$((210 * 15))\$" <(tr -d '\r' <"$app/Tavrolin.cfg") || fail "after the close: $(cat "$app/Tavrolin.cfg")"

echo "-auto: launches the list and ends without ever showing the window"
rm -f "$app/marker.txt"
printf '%s\r\n' "$win_app\\marker.bat" >"$app/autostart.cfg"
start_tavrolin -AUTO
while kill -0 "$tavrolin_pid" 2>/dev/null; do
  ! window_shown || fail "the window was shown in the automatic mode"
  sleep 0.1
done
wait "$tavrolin_pid" || fail "the automatic mode ended with status $?: $(cat "$work/stderr.txt")"
eventually 20 '[ -f "$app/marker.txt" ]' || fail "the automatic mode launched nothing"
[ "$(tr -d '\r' <"$work/stdout.txt")" = "Launching $win_app\marker.bat with no commands... OK" ] ||
  fail "the automatic mode's output: $(cat "$work/stdout.txt")"

echo "-auto: a refused launch and a command not typed are logged, and the status is 1"
printf '%s\r\n' "$win_app\marker.bat,0|ENTR" "$win_app\missing.exe" >"$app/autostart.cfg"
started=$SECONDS
start_tavrolin -auto
status=0
wait "$tavrolin_pid" || status=$?
[ $status = 1 ] || fail "the automatic mode ended with status $status, not 1"
balloon_run=$((SECONDS - started))
expected="Launching $win_app\marker.bat with commands [ENTR]. OK
Command ENTR not typed: unknown key name \"ENTR\"
Launching $win_app\missing.exe with no commands... Error 2"
[ "$(tr -d '\r' <"$work/stdout.txt")" = "$expected" ] || fail "the automatic mode's output: $(cat "$work/stdout.txt")"

# The balloon is shown by a process of its own (this program again), so the run ends with its
# last entry: Wine takes the icon but, with no tray on this X desktop, never says the balloon has
# gone, and that process stays its 10 s.
echo "-auto: a failed run shows a balloon without waiting for it, unless Notify=0"
# Its command line begins with its path; a grep of the same text would find itself.
balloon_shown() {
  ps -eo args= | balloon="$win_app\tavrolin.exe --show-balloon x" \
    awk 'index($0, ENVIRON["balloon"]) == 1 { found = 1 } END { exit !found }'
}
[ $balloon_run -le 5 ] || fail "the failed run took $balloon_run s: it waited for its balloon"
balloon_shown || fail "no balloon process runs after the failed run"
eventually 30 '! balloon_shown' || fail "the balloon process did not end"
printf 'Notify=0\r\n' >"$work/settings"
cp "$work/settings" "$app/Tavrolin.cfg"
started=$SECONDS
start_tavrolin -auto
status=0
wait "$tavrolin_pid" || status=$?
[ $status = 1 ] || fail "the automatic mode ended with status $status, not 1"
[ $((SECONDS - started)) -le 5 ] || fail "with Notify=0 the run took $((SECONDS - started)) s"
! balloon_shown || fail "a balloon with Notify=0"
grep -q '^Notify=0' <(tr -d '\r' <"$app/Tavrolin.cfg") || fail "Notify=0 was not kept: $(cat "$app/Tavrolin.cfg")"

echo "--check: each entry that will not do what it says, nothing launched, nothing written"
rm -f "$app/marker.txt"
printf '%s\r\n' "$win_app\marker.bat,0|ENTR" "$win_app\missing.exe" "$win_app\nofolder\x.exe" "$win_app\marker.bat" \
  "$win_app\marker.bat|ENTER" >"$app/autostart.cfg"
cp "$app/autostart.cfg" "$work/list-before"
cp "$app/Tavrolin.cfg" "$work/settings-before"
start_tavrolin --check
status=0
wait "$tavrolin_pid" || status=$?
[ $status = 1 ] || fail "--check ended with status $status, not 1: $(cat "$work/stderr.txt")"
expected="Line 1: Command ENTR not typed: unknown key name \"ENTR\"
Line 2: $win_app\missing.exe will not open: Error 2 (the file is not found)
Line 3: $win_app\nofolder\x.exe will not open: Error 2 (the file is not found)
Line 5: Commands [ENTER] not typed: no delay is given
4 of 5 entries have problems"
[ "$(tr -d '\r' <"$work/stdout.txt")" = "$expected" ] || fail "--check printed: $(cat "$work/stdout.txt")"
cmp -s "$work/list-before" "$app/autostart.cfg" && cmp -s "$work/settings-before" "$app/Tavrolin.cfg" ||
  fail "--check changed a file"
[ ! -e "$app/marker.txt" ] || fail "--check launched an entry"
start_tavrolin --check "$win_app\none.cfg"
status=0
wait "$tavrolin_pid" || status=$?
[ $status = 2 ] || fail "--check of a missing list ended with status $status, not 2"
grep -qF "Cannot read the launch list file $win_app\none.cfg: " "$work/stderr.txt" || fail "--check of a missing list said: $(cat "$work/stderr.txt")"

echo "--version and --help: printed, nothing touched"
cp "$app/autostart.cfg" "$work/list-before"
start_tavrolin --version
wait "$tavrolin_pid" || fail "--version ended with status $?"
[ "$(tr -d '\r' <"$work/stdout.txt" | head -n2)" = "Tavrolin 1.0.0
Copyright (c) 2026 The Tavrolin developers" ] || fail "--version printed: $(cat "$work/stdout.txt")"
start_tavrolin --help
wait "$tavrolin_pid" || fail "--help ended with status $?"
grep -q '^Usage: tavrolin ' "$work/stdout.txt" || fail "--help printed: $(cat "$work/stdout.txt")"
grep -qF "Files, in $win_app:" <(tr -d '\r' <"$work/stdout.txt") || fail "--help names no folder: $(cat "$work/stdout.txt")"
# Output that cannot be written is a failure, for -auto at the end of a run that did all it should.
printf '%s\r\n' "$win_app\\marker.bat" >"$app/autostart.cfg"
for arguments in --version -auto; do
  status=0
  "$WINE" "$app/tavrolin.exe" $arguments >/dev/full 2>"$work/stderr.txt" || status=$?
  [ $status = 1 ] || fail "$arguments to a full disk ended with status $status, not 1"
  grep -q '^write error: ' "$work/stderr.txt" || fail "$arguments to a full disk said: $(cat "$work/stderr.txt")"
done
cp "$work/list-before" "$app/autostart.cfg"
start_tavrolin --auto
status=0
wait "$tavrolin_pid" || status=$?
[ $status = 2 ] || fail "--auto ended with status $status, not 2"
[ "$(tr -d '\r' <"$work/stderr.txt")" = "unknown option --auto (try --help)" ] || fail "--auto said: $(cat "$work/stderr.txt")"
cmp -s "$work/list-before" "$app/autostart.cfg" || fail "a switch changed the list file"
! window_shown || fail "a switch showed the window"
echo "a batch file: the blank cmd leaves before a redirection is not part of the argument"
rm -f "$app/marker.txt"
printf '%s\r\n' "$win_app\\marker.bat" >"$app/autostart.cfg"
printf '@echo off\r\n"%%~dp0tavrolin.exe" -auto > "%%~dp0run.log"\r\necho %%errorlevel%%> "%%~dp0status.txt"\r\n"%%~dp0tavrolin.exe" --version > "%%~dp0v.txt"\r\n' \
  >"$app/script.bat"
"$WINE" cmd /c "$win_app\\script.bat" >/dev/null 2>&1 &
script_pid=$!
pids+=("$script_pid")
deadline=$((SECONDS + 60))
while kill -0 "$script_pid" 2>/dev/null; do
  ! window_shown || fail "the batch file's -auto showed the window"
  [ $SECONDS -lt $deadline ] || fail "the batch file did not end"
  sleep 0.1
done
[ "$(tr -d '\r' <"$app/run.log")" = "Launching $win_app\marker.bat with no commands... OK" ] ||
  fail "the batch file's run.log: $(cat "$app/run.log")"
[ "$(tr -d '\r ' <"$app/status.txt")" = 0 ] || fail "the batch file's errorlevel: $(cat "$app/status.txt")"
[ "$(tr -d '\r' <"$app/v.txt" | head -n1)" = "Tavrolin 1.0.0" ] || fail "the batch file's --version: $(cat "$app/v.txt")"
echo "PASS"
