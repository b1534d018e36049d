#!/usr/bin/env bash
# Keys into the launched window on sway, told over its IPC: with a focused decoy terminal, a foot
# whose window maps 2 s after the entry's delay gets the keys and the decoy none; a program that
# ends at once without a window leaves the keys to the focused decoy.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

start_sway_session_for_foot
socket=$SWAY_SOCKET
deadline=$((SECONDS + 20))
until swaysock=$(find "$WAYLAND_RUNTIME" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1) && [ -n "$swaysock" ]; do
  [ $SECONDS -lt $deadline ] || fail "sway made no IPC socket: $(tail -n5 "$E2E_DIR/sway.log")"
  sleep 0.1
done
in_sway() { as_wayland_user WAYLAND_DISPLAY="$socket" SWAYSOCK="$swaysock" "$@"; }

# Terminals that record raw bytes: the decoy, started by the test, and one an entry starts late.
decoy="$WAYLAND_HOME/decoy"
keep_log "$E2E_DIR/decoy.log"
in_sway foot -T decoy sh -c "stty raw -echo; exec dd of='$decoy' bs=1 status=none" >"$E2E_DIR/decoy.log" 2>&1 &
E2E_PIDS+=($!)
deadline=$((SECONDS + 20))
until in_sway swaymsg -t get_tree 2>/dev/null | grep '"name": "decoy"' >/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the decoy terminal did not map"
  sleep 0.1
done
focus_decoy() { in_sway swaymsg '[title="^decoy$"] focus' >/dev/null; }

late="$E2E_DIR/late"
received="$WAYLAND_HOME/late-received"
printf '#!/bin/sh\necho $$ >"%s"\nsleep 2.3\nexec foot -T late sh -c '\''stty raw -echo; exec dd of="%s" bs=1 status=none'\''\n' \
  "$WAYLAND_HOME/late-pid" "$received" >"$late"
chmod 755 "$late"

run_in_sway() {  # FOLDER STATUS
  local folder=$1
  chmod -R a+rX "$folder"
  chown -R "$WAYLAND_USER:" "$folder"
  (cd "$folder" && in_sway XDG_SESSION_TYPE=wayland ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
  expect_exit_status "$2" "$folder/stderr"
}

focus_decoy
folder=$(program_folder)
printf '%s,300|"late",ENTER\r\n' "$late" >"$folder/autostart.cfg"
run_in_sway "$folder" 0
wait_bytes "$received" 'late\r' 10 "$folder/stdout"
sleep 0.5
[ ! -s "$decoy" ] || fail "the decoy got keys: $(od -c "$decoy" | head -n3)"
if grep -q 'Cannot tell which window' "$folder/stderr"; then fail "sway's focus was not read: $(cat "$folder/stderr")"; fi
kill "$(cat "$WAYLAND_HOME/late-pid")" 2>/dev/null || true
echo "sway: a window that maps late gets the keys, the focused decoy none"

quick="$E2E_DIR/quick"
printf '#!/bin/sh\nexit 0\n' >"$quick"
chmod 755 "$quick"
focus_decoy
folder=$(program_folder)
printf '%s,300|"handed"\r\n' "$quick" >"$folder/autostart.cfg"
run_in_sway "$folder" 0
wait_bytes "$decoy" 'handed' 10 "$folder/stdout"
echo "sway: a program that ended without a window leaves the keys to the focused window"
echo "PASS: keys into the launched window on sway"
