#!/usr/bin/env bash
# Keys go into the launched program's window, not into whichever window has the focus: a focused
# decoy terminal records anything typed into it while -auto launches programs that map their
# window late, are pushed behind the decoy, hand their work on at once, or never show a window.
# KeysGoTo=focused in Tavrolin.cfg gives back typing into the focused window.
source "$(dirname "$0")/lib.sh"

start_desktop

# A terminal titled $1 that hands every byte it gets to the file $2; started after $3 seconds.
recorder_script() {
  local title=$1 file=$2 after=$3
  printf '#!/bin/sh\nsleep %s\nexec env LC_ALL=C.UTF-8 xterm -u8 -title %s -e sh -c '\''stty -icanon -echo; exec cat >"%s"'\''\n' \
    "$after" "$title" "$file"
}

decoy="$E2E_DIR/decoy"
: >"$decoy"
env LC_ALL=C.UTF-8 xterm -u8 -title decoy -e sh -c "stty -icanon -echo; exec cat >'$decoy'" &
E2E_PIDS+=($!)
decoy_window=$(wait_window decoy)
focus_decoy() { xdotool windowactivate --sync "$decoy_window" 2>/dev/null || xdotool windowfocus --sync "$decoy_window"; }

# A program that lives on without a window, noting its pid.
idle="$E2E_DIR/idle"
printf '#!/bin/sh\necho $$ >>"%s"\nexec sleep 600\n' "$E2E_DIR/idle-pids" >"$idle"
chmod +x "$idle"
kill_idle() { [ -f "$E2E_DIR/idle-pids" ] && xargs kill <"$E2E_DIR/idle-pids" 2>/dev/null || true; }
trap 'kill_idle; e2e_cleanup' EXIT

# (d) The wait's bound, run beside the other cases: nothing typed, the line after 30 s, status 1.
timeout_folder=$(program_folder)
printf '%s,300|"never"\r\n' "$idle" >"$timeout_folder/autostart.cfg"
(cd "$timeout_folder" && exec ./tavrolin -auto) >"$timeout_folder/stdout" 2>"$timeout_folder/stderr" &
timeout_pid=$!
E2E_PIDS+=("$timeout_pid")

# (a) A window that maps 2 s after the entry's 300 ms delay gets the keys; the decoy none.
late="$E2E_DIR/late"
recorder_script late "$E2E_DIR/late-received" 2.3 >"$late"
chmod +x "$late"
focus_decoy
folder=$(program_folder)
printf '%s,300|"late",ENTER\r\n' "$late" >"$folder/autostart.cfg"
start_program "$folder" -auto
expect_exit_status 0 "$folder/stderr"
wait_bytes "$E2E_DIR/late-received" 'late\n' 10 "$folder/stdout"
sleep 0.5
expect_bytes "$decoy" ''
xdotool search --name '^late$' windowkill 2>/dev/null || true
echo "launched window: a window that maps late gets the keys, the focused decoy none"

# (b) A launched window that another client pushes behind the decoy is given the focus back.
pushed="$E2E_DIR/pushed"
recorder_script pushed "$E2E_DIR/pushed-received" 0 >"$pushed"
chmod +x "$pushed"
focus_decoy
folder=$(program_folder)
printf '%s,4000|"back"\r\n' "$pushed" >"$folder/autostart.cfg"
start_program "$folder" -auto
wait_window pushed >/dev/null
focus_decoy
expect_exit_status 0 "$folder/stderr"
wait_bytes "$E2E_DIR/pushed-received" 'back' 10 "$folder/stdout"
sleep 0.5
expect_bytes "$decoy" ''
xdotool search --name '^pushed$' windowkill 2>/dev/null || true
echo "launched window: a window pushed behind another is given the focus back and gets the keys"

# (c) A program that ends at once without a window handed its work on: the focused window gets the keys.
quick="$E2E_DIR/quick"
printf '#!/bin/sh\nexit 0\n' >"$quick"
chmod +x "$quick"
focus_decoy
folder=$(program_folder)
printf '%s,300|"handed"\r\n' "$quick" >"$folder/autostart.cfg"
start_program "$folder" -auto
expect_exit_status 0 "$folder/stderr"
wait_bytes "$decoy" 'handed' 10 "$folder/stdout"
echo "launched window: a program that ended without a window leaves the keys to the focused window"

# (e) KeysGoTo=focused: no check, no wait, no activation; the decoy gets the keys after the delay.
focus_decoy
folder=$(program_folder)
printf '%s,300|"focused"\r\n' "$idle" >"$folder/autostart.cfg"
printf 'KeysGoTo=focused\r\n' >"$folder/Tavrolin.cfg"
start_program "$folder" -auto
expect_exit_status 0 "$folder/stderr"
wait_bytes "$decoy" 'handedfocused' 10 "$folder/stdout"
grep -q '^KeysGoTo=focused' "$folder/Tavrolin.cfg" || fail "the setting was not kept: $(cat "$folder/Tavrolin.cfg")"
echo "launched window: KeysGoTo=focused types into the focused window"

# (d) continued: the run that waited for a window that never came.
wait_exit "$timeout_pid" 60
status=0
wait "$timeout_pid" || status=$?
[ $status -eq 1 ] || fail "a launch whose window never came ended with status $status: $(cat "$timeout_folder/stderr")"
grep -qxF "Commands [\"never\"] not typed: no window of $idle took the focus within 30 s" "$timeout_folder/stdout" ||
  fail "the keys that were not typed are not logged: $(cat "$timeout_folder/stdout")"
expect_bytes "$decoy" 'handedfocused'
echo "launched window: a program without a window gets no keys, and the wait ends after 30 s"

# (d) SIGTERM during the wait ends the program at once, with status 1.
folder=$(program_folder)
printf '%s,300|"never"\r\n' "$idle" >"$folder/autostart.cfg"
start_program "$folder" -auto
until grep -q '^Launching' "$folder/stdout" 2>/dev/null; do sleep 0.1; done
sleep 1.5
kill -TERM "$PROGRAM_PID"
expect_exit_status 1 "$folder/stderr"
expect_bytes "$decoy" 'handedfocused'
echo "launched window: SIGTERM ends the wait"

kill_idle
echo "PASS: keys into the launched window"
