#!/usr/bin/env bash
# Keys into the launched window under Wine: a focused decoy recorder started by the test, and -auto
# launching recorders that show their window late, are pushed behind the decoy, end at once, or
# never show a window; KeysGoTo=focused types into the focused window as before.
# Needs DISPLAY (an X server with a window manager), WINEPREFIX, and the programs named below.
set -euo pipefail
: "${TAVROLIN:?the built tavrolin.exe}" "${KEY_RECORDER:?key_recorder.exe}" "${TAVROLIN_PROBE:?tavrolin_probe.exe}"
: "${DISPLAY:?an X display}" "${WINEPREFIX:?a Wine prefix}"
WINE=${WINE:-wine}
export WINEDEBUG=-all

work=$(mktemp -d -t tavrolin-wine-focus.XXXXXX)
pids=()
cleanup() {
  local pid title
  for title in decoy late pushed linked; do probe close "$title" || true; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/wine_lib.sh"
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
focus_decoy() { xdotool windowactivate --sync "$(window_of decoy)" 2>/dev/null || true; sleep 0.3; }

app="$work/app"
mkdir -p "$app"
cp "$TAVROLIN" "$app/tavrolin.exe"
for name in decoy late pushed quick idle linked; do cp "$KEY_RECORDER" "$app/$name.exe"; done
win_app=$(winpath "$app")
# A Start-menu shortcut: its open names no process, its program is found as the one it started.
probe shortcut "$win_app\\linked.lnk" "$win_app\\linked.exe" || fail "no shortcut was made"

# A folder of its own for each run, sharing the recorders.
run_folder() {
  local folder
  folder=$(mktemp -d "$work/runXXXXXX")
  cp "$TAVROLIN" "$folder/tavrolin.exe"
  echo "$folder"
}
start_auto() {  # FOLDER
  (cd "$1" && exec "$WINE" "$1/tavrolin.exe" -auto) >"$1/stdout.txt" 2>"$1/stderr.txt" &
  run_pid=$!
  pids+=("$run_pid")
}
expect_status() {  # STATUS FOLDER
  local status=0
  eventually 60 '! kill -0 $run_pid 2>/dev/null' || fail "tavrolin.exe did not end: $(cat "$2/stdout.txt")"
  wait "$run_pid" || status=$?
  [ $status = "$1" ] || fail "tavrolin.exe ended with status $status, not $1: $(cat "$2/stdout.txt" "$2/stderr.txt")"
}
expect_decoy() { cmp -s "$app/decoy.keys.txt" <(printf "$1") || fail "the decoy got $(od -c "$app/decoy.keys.txt" | head -n3)"; }
# The keys a recorder of ours got, within 10 s.
expect_recorder() {  # NAME TEXT
  local name=$1 text=$2
  eventually 10 'cmp -s "$app/$name.keys.txt" <(printf %s "$text")' ||
    fail "$name got $(od -c "$app/$name.keys.txt" 2>/dev/null | head -n3)"
}

"$WINE" "$app/decoy.exe" &
pids+=($!)
eventually 30 '[ -n "$(window_of decoy)" ]' || fail "the decoy did not show its window"

# The wait's bound, beside the other cases: nothing typed, the line after 30 s, status 1.
timeout_folder=$(run_folder)
printf '%s\r\n' "$win_app\\idle.exe,300|\"never\"" >"$timeout_folder/autostart.cfg"
start_auto "$timeout_folder"
timeout_pid=$run_pid

echo "a window shown 2 s after the delay gets the keys, the decoy none"
focus_decoy
folder=$(run_folder)
printf '%s\r\n' "$win_app\\late.exe,300|\"late\"" >"$folder/autostart.cfg"
start_auto "$folder"
expect_status 0 "$folder"
expect_recorder late late
expect_decoy ''
probe close late

echo "a shortcut's program gets the keys, the decoy none"
focus_decoy
folder=$(run_folder)
printf '%s\r\n' "$win_app\\linked.lnk,300|\"linked\"" >"$folder/autostart.cfg"
start_auto "$folder"
expect_status 0 "$folder"
expect_recorder linked linked
expect_decoy ''
probe close linked

echo "a window pushed behind the decoy is given the focus back"
focus_decoy
folder=$(run_folder)
printf '%s\r\n' "$win_app\\pushed.exe,4000|\"back\"" >"$folder/autostart.cfg"
start_auto "$folder"
eventually 20 '[ -n "$(window_of pushed)" ]' || fail "the pushed recorder showed no window"
sleep 0.5
focus_decoy
expect_status 0 "$folder"
expect_recorder pushed back
expect_decoy ''
probe close pushed

echo "a program that ends at once without a window leaves the keys to the focused decoy"
focus_decoy
folder=$(run_folder)
printf '%s\r\n' "$win_app\\quick.exe,300|\"handed\"" >"$folder/autostart.cfg"
start_auto "$folder"
expect_status 0 "$folder"
expect_recorder decoy handed

echo "KeysGoTo=focused: the decoy gets the keys after the delay"
focus_decoy
folder=$(run_folder)
printf '%s\r\n' "$win_app\\idle.exe,300|\"focused\"" >"$folder/autostart.cfg"
printf 'KeysGoTo=focused\r\n' >"$folder/Tavrolin.cfg"
start_auto "$folder"
expect_status 0 "$folder"
expect_recorder decoy handedfocused

echo "a program without a window gets no keys, and the wait ends after 30 s"
run_pid=$timeout_pid
expect_status 1 "$timeout_folder"
grep -qxF "Commands [\"never\"] not typed: no window of $win_app\\idle.exe took the focus within 30 s" \
  <(tr -d '\r' <"$timeout_folder/stdout.txt") || fail "the keys not typed are not logged: $(cat "$timeout_folder/stdout.txt")"
expect_decoy 'handedfocused'

echo "a close during the wait ends the program, with status 1"
folder=$(run_folder)
printf '%s\r\n' "$win_app\\idle.exe,300|\"never\"" >"$folder/autostart.cfg"
start_auto "$folder"
eventually 20 'grep -q "^Launching" "$folder/stdout.txt"' || fail "nothing was launched: $(cat "$folder/stderr.txt")"
sleep 1.5
probe close
expect_status 1 "$folder"
expect_decoy 'handedfocused'
echo "PASS"
