#!/usr/bin/env bash
# Keys typed right or refused, never typed wrong, and no display can hang a run: a character that no
# key types refuses its whole command with the reason; SIGTERM ends typing characters off the layout;
# a display server that accepts and never answers (X11 and Wayland) is a refusal within seconds, and
# a signal ends the wait; an X server killed while keys are typed is a refusal and the run goes on;
# an unknown TAVROLIN_KEY_ROUTE is refused with a message.
source "$(dirname "$0")/lib.sh"

start_desktop

stamps="$E2E_DIR/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod +x "$E2E_DIR/stamp"
received="$E2E_DIR/received"
printf '#!/bin/sh\necho $$ >"%s.pid"\nexec env LC_ALL=C.UTF-8 xterm -u8 -title recorder -e sh -c '\''stty -icanon -echo; exec cat >"%s"'\''\n' \
  "$received" "$received" >"$E2E_DIR/recorder"
chmod +x "$E2E_DIR/recorder"
close_recorder() { kill "$(cat "$received.pid")" 2>/dev/null || true; }

expect_line() {
  local file=$1 line=$2
  grep -qxF -- "$line" "$file" || fail "no line '$line' in: $(cat "$file")"
}

# Characters that no key types: a control character, C1 codes, bytes that are no UTF-8. Nothing of
# their command is typed (not the x's before them), and the next command is.
folder=$(program_folder)
printf '%s,1500|"{x 300}\x01","a\xc2\x85","b\xff","ok"\r\n' "$E2E_DIR/recorder" >"$folder/autostart.cfg"
start_program "$folder" -auto
expect_exit_status 1 "$folder/stderr"
wait_bytes "$received" 'ok' 20 "$folder/stderr"
expect_line "$folder/stdout" $'Command "{x 300}\x01" not typed: no key types the character U+0001'
expect_line "$folder/stdout" $'Command "a\xc2\x85" not typed: no key types the character U+0085'
expect_line "$folder/stdout" $'Command "b\xff" not typed: no key types the bytes 0xFF'
if grep -q 'Cannot send keystrokes' "$folder/stderr"; then fail "a character was taken for a route failure: $(cat "$folder/stderr")"; fi
close_recorder
echo "keys: a character that no key types refuses its command with the reason, and the next is typed"

# SIGTERM while 20,000 characters off the layout are typed, each lending a keycode.
rm -f "$received"
folder=$(program_folder)
cjk=$(/usr/bin/python3 -c 'print("".join(chr(0x4E00 + i % 5000) for i in range(20000)), end="")')
printf '%s,1500|"%s"\r\n' "$E2E_DIR/recorder" "$cjk" >"$folder/autostart.cfg"
start_program "$folder" -auto
deadline=$((SECONDS + 30))
until [ -s "$received" ]; do
  [ $SECONDS -lt $deadline ] || fail "no character arrived: $(cat "$folder/stderr")"
  sleep 0.1
done
kill -TERM "$PROGRAM_PID"
ended_within "$PROGRAM_PID" 3 || fail "SIGTERM did not end the typing of characters off the layout"
close_recorder
echo "keys: SIGTERM ends typing characters off the layout"

# A display server that accepts and never answers.
cat >"$E2E_DIR/silent.py" <<'PY'
import socket, sys, time
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(sys.argv[1].replace("@", "\0", 1))
listener.listen(16)
open(sys.argv[2], "w").close()
held = []
while True:
    connection, _ = listener.accept()
    held.append(connection)
PY
# The file each silent server makes once it listens: one that no earlier server made.
silent_servers=0
silent_server() {
  silent_servers=$((silent_servers + 1))
  local address=$1 ready="$E2E_DIR/silent-ready-$silent_servers"
  /usr/bin/python3 "$E2E_DIR/silent.py" "$address" "$ready" 2>/dev/null &
  E2E_PIDS+=($!)
  local tries=0
  until [ -e "$ready" ]; do
    kill -0 $! 2>/dev/null || return 1
    sleep 0.05
    tries=$((tries + 1))
    [ $tries -lt 100 ] || return 1
  done
}
# An X display number of its own: the abstract socket, as Xlib tries first.
number=$((5000 + RANDOM % 20000))
until silent_server "@/tmp/.X11-unix/X$number"; do number=$((5000 + RANDOM % 20000)); done
silent_wayland="$E2E_DIR/wayland-silent"
silent_server "$silent_wayland" || fail "no silent Wayland socket"

# Each case: the session's environment, the reason the keys are refused.
cases=(
  "DISPLAY=:$number|the X display \":$number\" did not answer within 5 seconds"
  "WAYLAND_DISPLAY=$silent_wayland XDG_SESSION_TYPE=wayland|the Wayland compositor \"$silent_wayland\" did not answer within 5 seconds"
)
# Starts the program of FOLDER with -auto in the session of NAME=VALUE entries, and no other display.
start_in_session() {
  local folder=$1
  shift
  (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" ./tavrolin -auto) \
    >"$folder/stdout" 2>"$folder/stderr" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}
for case in "${cases[@]}"; do
  session=${case%%|*} reason=${case#*|}
  : >"$stamps"
  folder=$(program_folder)
  printf '%s,0|"abc"\r\n%s,0|"d"\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
  # shellcheck disable=SC2086 # the session's NAME=VALUE entries
  start_in_session "$folder" $session
  wait_exit "$PROGRAM_PID" 30
  status=0
  wait "$PROGRAM_PID" || status=$?
  [ $status = 1 ] || fail "the run on a silent display ended with status $status: $(cat "$folder/stderr")"
  [ "$(cat "$stamps")" = $'started\nstarted' ] || fail "the run did not open every entry: $(cat "$folder/stdout")"
  expect_line "$folder/stderr" "Cannot send keystrokes: $reason"
  expect_line "$folder/stdout" 'Command "d" not typed: no key route'

  # A signal ends the wait for the silence within a second.
  : >"$stamps"
  folder=$(program_folder)
  printf '%s,0|"abc"\r\n%s,0\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
  # shellcheck disable=SC2086
  start_in_session "$folder" $session
  sleep 1
  kill -TERM "$PROGRAM_PID"
  ended_within "$PROGRAM_PID" 3 || fail "SIGTERM did not end the wait for a silent display ($session)"
  echo "keys: a silent display is refused with the reason, and SIGTERM ends the wait ($session)"
done

# An X server killed while keys are typed: the run goes on, later commands are refused, status 1.
lost_display="$E2E_DIR/lost-display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$lost_display" 2>/dev/null &
xvfb=$!
E2E_PIDS+=("$xvfb")
until [ -s "$lost_display" ]; do sleep 0.05; done
lost=":$(head -n1 "$lost_display")"
: >"$stamps"
folder=$(program_folder)
many=$(printf '{a 10000}%.0s' $(seq 30))
printf '%s,0|"%s","b"\r\n%s,0|"d"\r\n%s,0\r\n' "$E2E_DIR/stamp" "$many" "$E2E_DIR/stamp" "$E2E_DIR/stamp" \
  >"$folder/autostart.cfg"
start_in_session "$folder" DISPLAY="$lost"
until [ -s "$stamps" ]; do sleep 0.05; done
sleep 0.3
kill -KILL "$xvfb"
wait "$xvfb" 2>/dev/null || true
expect_exit_status 1 "$folder/stderr"
[ "$(cat "$stamps")" = $'started\nstarted\nstarted' ] || fail "the run stopped at the lost display: $(cat "$folder/stderr")"
# Lost while typing, as a rule; under load the server may go before the first key.
grep -qE "^Command \"\{a 10000\}.*\" not typed: no key route: (the connection to the X display \"$lost\" was lost|cannot open)" \
  "$folder/stdout" ||
  fail "the lost display was not reported: $(cat "$folder/stdout") $(cat "$folder/stderr")"
expect_line "$folder/stdout" 'Command "d" not typed: no key route'
echo "keys: an X server lost while typing is a refusal, and the run goes on"

# An unknown forced route is refused with the valid names.
folder=$(program_folder)
printf '%s,0|"abc"\r\n' "$E2E_DIR/stamp" >"$folder/autostart.cfg"
start_in_session "$folder" DISPLAY="$DISPLAY" TAVROLIN_KEY_ROUTE=xtset
expect_exit_status 1 "$folder/stderr"
expect_line "$folder/stderr" \
  'Cannot send keystrokes: TAVROLIN_KEY_ROUTE="xtset" names no key route (valid: xtest, virtual-keyboard, kwin, portal)'
echo "keys: an unknown TAVROLIN_KEY_ROUTE is refused with the valid names"

echo "PASS: keys that cannot be typed, silent and lost displays"
