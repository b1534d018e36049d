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

start_decoy

# A program that lives on without a window, noting its pid.
idle="$E2E_DIR/idle"
printf '#!/bin/sh\necho $$ >>"%s"\nexec sleep 600\n' "$E2E_DIR/idle-pids" >"$idle"
chmod +x "$idle"
kill_idle() { [ -f "$E2E_DIR/idle-pids" ] && xargs kill <"$E2E_DIR/idle-pids" 2>/dev/null || true; }
trap 'kill_idle; e2e_cleanup' EXIT

# Gives the decoy the focus and starts -auto on one entry: PROGRAM with the rest of its list line
# (delay and commands), and the line of Tavrolin.cfg if given. Sets folder.
start_entry_over_decoy() {
  local program=$1 rest=$2 setting=${3:-}
  focus_decoy
  folder=$(program_folder)
  printf '%s,%s\r\n' "$program" "$rest" >"$folder/autostart.cfg"
  [ -z "$setting" ] || printf '%s\r\n' "$setting" >"$folder/Tavrolin.cfg"
  start_program "$folder" -auto
}

# A case whose launched window gets the keys: the entry starts a recorder titled TITLE after AFTER
# seconds, with the rest of its list line REST; MEANWHILE (a command given the title), if any, acts
# while the program runs. The recorder gets BYTES, the focused decoy nothing.
keys_reach_recorder() {
  local title=$1 after=$2 rest=$3 bytes=$4 meanwhile=${5:-}
  local recorder="$E2E_DIR/$title" received="$E2E_DIR/$title-received"
  recorder_script "$title" "$received" "$after" >"$recorder"
  chmod +x "$recorder"
  start_entry_over_decoy "$recorder" "$rest"
  [ -z "$meanwhile" ] || "$meanwhile" "$title"
  expect_exit_status 0 "$folder/stderr"
  wait_bytes "$received" "$bytes" 10 "$folder/stdout"
  sleep 0.5
  expect_bytes "$decoy" ''
  xdotool search --name "^$title\$" windowkill 2>/dev/null || true
}

# A case whose keys go to the focused decoy, which has then received BYTES in all: the entry PROGRAM
# with REST, and the line of Tavrolin.cfg if given.
keys_reach_decoy() {
  local program=$1 rest=$2 bytes=$3 setting=${4:-}
  start_entry_over_decoy "$program" "$rest" "$setting"
  expect_exit_status 0 "$folder/stderr"
  wait_bytes "$decoy" "$bytes" 10 "$folder/stdout"
}

# (d) The wait's bound, run beside the other cases: nothing typed, the line after 30 s, status 1.
timeout_folder=$(program_folder)
printf '%s,300|"never"\r\n' "$idle" >"$timeout_folder/autostart.cfg"
(cd "$timeout_folder" && exec ./tavrolin -auto) >"$timeout_folder/stdout" 2>"$timeout_folder/stderr" &
timeout_pid=$!
E2E_PIDS+=("$timeout_pid")

# (a) A window that maps 2 s after the entry's 300 ms delay gets the keys; the decoy none.
keys_reach_recorder late 2.3 '300|"late",ENTER' 'late\n'
echo "launched window: a window that maps late gets the keys, the focused decoy none"

# (b) A launched window that another client pushes behind the decoy is given the focus back.
push_behind_decoy() {
  wait_window "$1" >/dev/null
  focus_decoy
}
keys_reach_recorder pushed 0 '4000|"back"' 'back' push_behind_decoy
echo "launched window: a window pushed behind another is given the focus back and gets the keys"

# (c) A program that ends at once without a window handed its work on: the focused window gets the keys.
quick="$E2E_DIR/quick"
printf '#!/bin/sh\nexit 0\n' >"$quick"
chmod +x "$quick"
keys_reach_decoy "$quick" '300|"handed"' 'handed'
echo "launched window: a program that ended without a window leaves the keys to the focused window"

# (e) KeysGoTo=focused: no check, no wait, no activation; the decoy gets the keys after the delay.
keys_reach_decoy "$idle" '300|"focused"' 'handedfocused' 'KeysGoTo=focused'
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
