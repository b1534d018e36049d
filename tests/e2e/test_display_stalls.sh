#!/usr/bin/env bash
# A display or bus that stops answering or ends in the middle of a run never holds it: an X server
# stopped (SIGSTOP) during an entry's delay or while keys are typed into a real xterm is that
# command's refusal within 5 seconds, later entries are still launched and the run ends with status
# 1; SIGTERM during the stall ends the program within a second, the window's too; an X server
# killed while the run waits for the launched window is a refusal, not a crash; a session bus that
# trickles its handshake a byte at a time holds neither the scopes nor the failure notification,
# and SIGTERM ends the wait.
source "$(dirname "$0")/lib.sh"

stamps="$E2E_DIR/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod +x "$E2E_DIR/stamp"
received="$E2E_DIR/received"
# A real xterm that writes what it is typed, after WAIT seconds without a window (0 unless given).
printf '#!/bin/sh\nsleep "${WAIT:-0}"\nexec env LC_ALL=C.UTF-8 xterm -u8 -title recorder -e sh -c '\''stty -icanon -echo; exec cat >>"%s"'\''\n' \
  "$received" >"$E2E_DIR/recorder"
chmod +x "$E2E_DIR/recorder"

expect_line() {
  local file=$1 line=$2
  grep -qxF -- "$line" "$file" || fail "no line '$line' in: $(cat "$file")"
}

# An X server of its own for each case, so that stopping or killing it touches no other test.
start_x_server() {
  local file
  file=$(mktemp "$E2E_DIR/display-XXXXXX")
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$file" 2>/dev/null &
  XVFB_PID=$!
  E2E_PIDS+=("$XVFB_PID")
  until [ -s "$file" ]; do
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.05
  done
  X_DISPLAY=":$(head -n1 "$file")"
}
# A stopped server is let go at the end, so that it can be killed.
resume_x_server() { kill -CONT "$XVFB_PID" 2>/dev/null || true; }
trap 'resume_x_server; e2e_cleanup' EXIT

start_auto() {
  local folder=$1
  shift
  (cd "$folder" && exec env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$E2E_DIR/no-runtime" \
    DISPLAY="$X_DISPLAY" LC_ALL=C "$@" ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

wait_for_file() {
  local file=$1 what=$2 deadline=$((SECONDS + 20))
  until [ -s "$file" ]; do
    [ $SECONDS -lt $deadline ] || fail "$what"
    sleep 0.05
  done
}

# Milliseconds since the epoch, for a bound finer than a second.
now_ms() { date +%s%3N; }

# Waits for the program started by start_auto to end within SECONDS; its exit status in STATUS.
status_within() {
  local seconds=$1
  ended_within "$PROGRAM_PID" "$seconds" ||
    { show_stacks "$PROGRAM_PID"; fail "the program still runs after $seconds s: $(cut -c1-300 "$FOLDER/stdout")"; }
  STATUS=0
  wait "$PROGRAM_PID" || STATUS=$?
}

silence="did not answer within 5 seconds"

# Stops the X server and expects the run to end with status 1 within LIMIT milliseconds, and the
# entry after the stall to have been launched.
expect_stalled_run() {
  local limit=$1 stopped
  kill -STOP "$XVFB_PID"
  stopped=$(now_ms)
  status_within 30
  [ "$STATUS" = 1 ] || fail "the stalled run ended with status $STATUS: $(cat "$FOLDER/stderr")"
  [ $(($(now_ms) - stopped)) -lt "$limit" ] || fail "the stalled display held the run for $(($(now_ms) - stopped)) ms"
  [ "$(cat "$stamps")" = started ] || fail "the entry after the stall was not launched: $(cut -c1-300 "$FOLDER/stdout")"
}

# The server stopped during the second entry's delay: the first entry's keys were typed over the
# connection, the second's are refused within 5 s of the delay's end, the third entry is launched.
start_x_server
: >"$stamps"
: >"$received"
FOLDER=$(program_folder)
printf '%s,1500|"a"\r\n%s,3000|"b"\r\n%s\r\n' "$E2E_DIR/recorder" "$E2E_DIR/recorder" "$E2E_DIR/stamp" >"$FOLDER/autostart.cfg"
start_auto "$FOLDER"
wait_for_file "$received" "the first entry's key did not arrive: $(cat "$FOLDER/stdout" "$FOLDER/stderr")"
until grep -q "Launching $E2E_DIR/recorder with commands \[\"b\"\]" "$FOLDER/stdout"; do sleep 0.05; done
# The delay's 3 s, the bound's 5 s, the run's pauses and a wide margin: a loaded machine is no hang.
expect_stalled_run 20000
expect_line "$FOLDER/stdout" "Command \"b\" not typed: no key route: the X display \"$X_DISPLAY\" $silence"
expect_line "$FOLDER/stderr" "Cannot send keystrokes: the X display \"$X_DISPLAY\" $silence"
resume_x_server
echo "ok: a display stopped during a delay is refused within 5 s, and the run goes on"

# The server stopped while keys are typed: that command is refused, the next entry launched.
start_x_server
: >"$stamps"
: >"$received"
FOLDER=$(program_folder)
many=$(printf '{a 10000}%.0s' $(seq 30))
printf '%s,1500|"%s","b"\r\n%s\r\n' "$E2E_DIR/recorder" "$many" "$E2E_DIR/stamp" >"$FOLDER/autostart.cfg"
start_auto "$FOLDER"
wait_for_file "$received" "no key arrived: $(cat "$FOLDER/stdout" "$FOLDER/stderr")"
expect_stalled_run 16000
grep -qxF "Command \"$many\" not typed: no key route: the X display \"$X_DISPLAY\" $silence" "$FOLDER/stdout" ||
  fail "the stalled typing was not refused: $(cut -c1-300 "$FOLDER/stdout")"
expect_line "$FOLDER/stdout" 'Command "b" not typed: no key route'
resume_x_server
echo "ok: a display stopped while typing is refused within 5 s, and the run goes on"

# Once the first entry's key has arrived, stops the X server in the second entry's stall and
# expects SIGTERM to end the program (WHAT) within a second.
expect_sigterm_in_stall() {
  local what=$1 signalled
  wait_for_file "$received" "the first entry's key did not arrive ($what): $(cat "$FOLDER/stdout" "$FOLDER/stderr")"
  kill -STOP "$XVFB_PID"
  sleep 2
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$what ended before the stall was tried: $(cat "$FOLDER/stdout")"
  kill -TERM "$PROGRAM_PID"
  signalled=$(now_ms)
  status_within 5
  [ $(($(now_ms) - signalled)) -lt 1500 ] || fail "SIGTERM took $(($(now_ms) - signalled)) ms to end $what"
  resume_x_server
}

# SIGTERM during the stall ends the program within a second.
start_x_server
: >"$received"
FOLDER=$(program_folder)
printf '%s,1500|"a"\r\n%s,500|"b"\r\n' "$E2E_DIR/recorder" "$E2E_DIR/recorder" >"$FOLDER/autostart.cfg"
start_auto "$FOLDER"
expect_sigterm_in_stall "the stalled run"
echo "ok: SIGTERM ends a run stalled on its display within a second"

# The same in the window, whose own requests the stopped server holds too: "Launch All", then SIGTERM
# in the stall of the second entry.
start_x_server
: >"$received"
FOLDER=$(program_folder)
printf '%s,1500|"a"\r\n%s,500|"b"\r\n' "$E2E_DIR/recorder" "$E2E_DIR/recorder" >"$FOLDER/autostart.cfg"
(cd "$FOLDER" && exec env -u WAYLAND_DISPLAY DISPLAY="$X_DISPLAY" QT_QPA_PLATFORM=xcb ./tavrolin) >"$FOLDER/stdout" 2>"$FOLDER/stderr" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
window=$(DISPLAY=$X_DISPLAY wait_window "Quellmar Tavrolin")
DISPLAY=$X_DISPLAY click_twips "$window" 10620 105 1560 495
expect_sigterm_in_stall "the window on a stalled display"
echo "ok: SIGTERM ends the window on a stalled display within a second"

# The server killed while the run waits for the launched window: a refusal naming it, no crash.
start_x_server
: >"$stamps"
FOLDER=$(program_folder)
printf '%s,0|"a"\r\n%s\r\n' "$E2E_DIR/recorder" "$E2E_DIR/stamp" >"$FOLDER/autostart.cfg"
start_auto "$FOLDER" WAIT=3
sleep 1.5
kill -KILL "$XVFB_PID"
status_within 20
status=$STATUS
[ "$status" = 1 ] || fail "the run whose display was killed ended with status $status: $(cat "$FOLDER/stderr")"
grep -qE "^Command \"a\" not typed: no key route: (the connection to the X display \"$X_DISPLAY\" was lost|cannot open the X display \"$X_DISPLAY\")" \
  "$FOLDER/stdout" || fail "the killed display was not named: $(cat "$FOLDER/stdout" "$FOLDER/stderr")"
[ "$(cat "$stamps")" = started ] || fail "the entry after the killed display was not launched: $(cat "$FOLDER/stdout")"
echo "ok: an X server killed during the wait for a window is a refusal, and the run goes on"

# A session bus that answers its handshake one byte every half second.
cat >"$E2E_DIR/trickle.py" <<'PY'
import socket, sys, threading, time
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(sys.argv[1])
listener.listen(16)
open(sys.argv[2], "w").close()
def trickle(connection):
    answer = b"OK 0123456789abcdef0123456789abcdef\r\n" * 100
    try:
        for byte in answer:
            connection.send(bytes([byte]))
            time.sleep(0.5)
    except OSError:
        pass
while True:
    connection, _ = listener.accept()
    threading.Thread(target=trickle, args=(connection,), daemon=True).start()
PY
/usr/bin/python3 "$E2E_DIR/trickle.py" "$E2E_DIR/trickle.sock" "$E2E_DIR/trickle-ready" &
E2E_PIDS+=($!)
until [ -e "$E2E_DIR/trickle-ready" ]; do sleep 0.05; done
X_DISPLAY=
trickling="DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_DIR/trickle.sock"
FOLDER=$(program_folder)
printf '%s\r\n/nonexistent/x\r\n' "$E2E_DIR/stamp" >"$FOLDER/autostart.cfg"
started=$(now_ms)
start_auto "$FOLDER" "$trickling"
status_within 10
status=$STATUS
# Two entries' pauses, a quarter second for the scope's bus, a second for the notification's.
[ $(($(now_ms) - started)) -lt 5000 ] || fail "the trickling bus held the run for $(($(now_ms) - started)) ms"
[ "$status" = 1 ] || fail "the failing run ended with status $status: $(cat "$FOLDER/stderr")"
FOLDER=$(program_folder)
printf '/nonexistent/x\r\n' >"$FOLDER/autostart.cfg"
start_auto "$FOLDER" "$trickling"
sleep 1.3
kill -TERM "$PROGRAM_PID"
signalled=$(now_ms)
status_within 5
[ $(($(now_ms) - signalled)) -lt 1500 ] || fail "SIGTERM took $(($(now_ms) - signalled)) ms to end the wait for the bus"
echo "ok: a session bus that trickles its handshake holds neither the run nor its end"

echo "PASS: displays and buses that stall or end in the middle of a run"
