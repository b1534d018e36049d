#!/usr/bin/env bash
# Every way the window goes ends the program through the close sequence: destroyed by another
# client, or closed (Alt+F4, SIGTERM) while the "..." file dialog is open, a run then stopping.
source "$(dirname "$0")/lib.sh"

start_desktop

# Starts a fresh program whose settings file holds a comment, which the close's rewrite drops;
# sets folder and id.
start_fresh() {
  folder=$(program_folder)
  printf '// dropped\r\nleft=3000\r\ntop=1500\r\n' >"$folder/Tavrolin.cfg"
  [ $# -eq 0 ] || printf '%s\r\n' "$@" >"$folder/autostart.cfg"
  start_program "$folder"
  id=$(wait_window "Quellmar Tavrolin")
}

expect_closed_cleanly() {
  expect_clean_exit "$folder/stderr"
  expect_bytes "$folder/Tavrolin.cfg" 'left=3000\r\ntop=1500\r\n'
  if grep -q 'XCB error' "$folder/stderr"; then fail "X errors: $(grep 'XCB error' "$folder/stderr" | head -n3)"; fi
}

# The "..." button, at its place in the control table; waits for the dialog and prints its id.
open_file_dialog() {
  local before
  before=$(xdotool search --onlyvisible --name . 2>/dev/null | sort)
  click_twips "$id" 4335 4065 375 345
  local deadline=$((SECONDS + 10)) dialog
  while [ $SECONDS -lt $deadline ]; do
    dialog=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name . 2>/dev/null | sort) | head -n1)
    [ -z "$dialog" ] || { echo "$dialog"; return 0; }
    sleep 0.1
  done
  fail "no file dialog opened"
}

# Destroyed by another client.
start_fresh
xdotool windowclose "$id"
expect_closed_cleanly

# Alt+F4 on the main window while the file dialog is open.
start_fresh
open_file_dialog >/dev/null
close_window "$id" "$PROGRAM_PID"
expect_closed_cleanly

# SIGTERM while the file dialog is open inside a run's wait: the run launches nothing more.
printf '#!/bin/sh\necho "$0" >>"%s"\n' "$E2E_DIR/launched" >"$E2E_DIR/first"
cp "$E2E_DIR/first" "$E2E_DIR/second"
chmod +x "$E2E_DIR/first" "$E2E_DIR/second"
start_fresh "$E2E_DIR/first,8000|ENTER" "$E2E_DIR/second"
click_twips "$id" 10620 105 1560 495
deadline=$((SECONDS + 10))
until [ -s "$E2E_DIR/launched" ]; do
  [ $SECONDS -lt $deadline ] || fail "the first entry was not launched"
  sleep 0.1
done
open_file_dialog >/dev/null
kill -TERM "$PROGRAM_PID"
expect_closed_cleanly
[ "$(cat "$E2E_DIR/launched")" = "$E2E_DIR/first" ] || fail "launched after the close: $(cat "$E2E_DIR/launched")"

echo "PASS: closing"
