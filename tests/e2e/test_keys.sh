#!/usr/bin/env bash
# Real keystrokes into a real window: an entry starts an xterm that records what it receives, and
# after the entry's delay its commands arrive in order, named keys, shifted and controlled keys and
# characters that the US keyboard map lacks included. Without an X display the keys are refused with
# the reason, written once, and the run goes on.
source "$(dirname "$0")/lib.sh"

start_desktop

received="$E2E_DIR/received"
recorder="$E2E_DIR/recorder"
# The terminal hands every byte on at once (no line editing, no echo) to a file.
printf '#!/bin/sh\nexec env LC_ALL=C.UTF-8 xterm -u8 -title recorder -e sh -c '\''stty -icanon -echo; exec cat >"%s"'\''\n' \
  "$received" >"$recorder"
chmod +x "$recorder"

folder=$(program_folder)
printf '%s,1500|"hello",ENTER,"wo+rld",TAB 2,"é€ß",  ESC  ,"{(}x{)}^g~",NOSUCHKEY,"end"\r\n' "$recorder" \
  >"$folder/autostart.cfg"
start_program "$folder" -auto
expect_exit_status 1 "$folder/stderr"
# An unknown key name is skipped, with a line that says so, and the commands after it still follow.
# The terminal may still be passing the last keys on.
wait_bytes "$received" 'hello\nwoRld\t\t\xc3\xa9\xe2\x82\xac\xc3\x9f\x1b(x)\x07\nend'
grep -qx 'Command NOSUCHKEY not typed: unknown key name "NOSUCHKEY"' "$folder/stdout" ||
  fail "the unknown key name was not logged: $(cat "$folder/stdout")"
if grep -q 'Cannot send keystrokes' "$folder/stderr"; then fail "the keys were refused: $(cat "$folder/stderr")"; fi
xdotool search --name '^recorder$' windowkill 2>/dev/null || true
echo "keys: every command arrived in order"

# No X display: each launch goes on, and the reason is written once.
stamps="$E2E_DIR/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod +x "$E2E_DIR/stamp"
folder=$(program_folder)
printf '%s,0|ENTER,TAB\r\n%s,0|"abc"\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
(cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
expect_exit_status 1 "$folder/stderr"
[ "$(cat "$stamps")" = $'started\nstarted' ] || fail "without a display the run did not open every entry"
[ "$(grep -c 'Cannot send keystrokes' "$folder/stderr")" = 1 ] ||
  fail "the refusal was not written once: $(cat "$folder/stderr")"
grep -qx 'Cannot send keystrokes: there is no X display (DISPLAY is not set)' "$folder/stderr" ||
  fail "the refusal gives no reason: $(cat "$folder/stderr")"
echo "keys: without a display the reason is written once"

# A flood: a billion strokes from a megabyte of repeats would need some 80 GB if kept; they are typed
# as they are read, under an address-space cap, until SIGTERM ends the typing and the program.
folder=$(program_folder)
{
  printf '%s,0|"' "$E2E_DIR/stamp"
  awk 'BEGIN { for (i = 0; i < 111111; i++) printf "{a 10000}" }'
  printf '"\r\n'
} >"$folder/autostart.cfg"
cap=unlimited
# The address sanitizer reserves terabytes of address space up front: no cap for its build.
ldd "$TAVROLIN" | grep libasan >/dev/null || cap=2000000
(cd "$folder" && ulimit -v $cap && exec ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
sleep 3
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the flood ended the program: $(tail -n3 "$folder/stderr")"
kill -TERM "$PROGRAM_PID"
wait_exit "$PROGRAM_PID" 10
status=0
wait "$PROGRAM_PID" || status=$?
[ $status -lt 128 ] || fail "the flood ended with signal $((status - 128)): $(tail -n3 "$folder/stderr")"
echo "keys: a flood of strokes is typed within an address-space cap, and SIGTERM ends it"

echo "PASS: keys"
