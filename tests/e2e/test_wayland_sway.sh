#!/usr/bin/env bash
# Keys on a wlroots compositor: headless sway, a foot terminal started by an entry records the raw
# bytes it receives, and the program types through the virtual keyboard: the first character,
# Shift, named keys and characters off the layout all arrive.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

start_sway_session_for_foot
socket=$SWAY_SOCKET

received="$WAYLAND_HOME/received"  # where the user may write
write_foot_recorder "$E2E_DIR/recorder" "$received"
folder=$(program_folder)
printf '%s,1500|"H+ello",ENTER,"w+(or)ld",TAB 2,"é€ß",ESC,"{(}x{)}~",NOSUCHKEY,"end"\r\n' "$E2E_DIR/recorder" \
  >"$folder/autostart.cfg"
run_auto_in_session "$folder" "$socket" 1  # NOSUCHKEY is not typed
wait_bytes "$received" 'HEllo\rwORld\t\t\xc3\xa9\xe2\x82\xac\xc3\x9f\x1b(x)\rend' 20 "$folder/stderr"
if grep -q 'Cannot send keystrokes' "$folder/stderr"; then fail "the keys were refused: $(cat "$folder/stderr")"; fi
echo "sway: every command arrived through the virtual keyboard, the first character included"

# The compositor lost while keys are typed: a refusal, and the run goes on with status 1.
stamps="$WAYLAND_HOME/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod 755 "$E2E_DIR/stamp"
folder=$(program_folder)
many=$(printf '{a 10000}%.0s' $(seq 30))
printf '%s,0|"%s","b"\r\n%s,0|"c"\r\n%s,0\r\n' "$E2E_DIR/stamp" "$many" "$E2E_DIR/stamp" "$E2E_DIR/stamp" \
  >"$folder/autostart.cfg"
start_auto_in_session "$folder" "$socket"
until [ -s "$stamps" ]; do sleep 0.05; done
sleep 0.5
kill -KILL -- "-$(last_compositor)"
expect_exit_status 1 "$folder/stderr"
[ "$(cat "$stamps")" = $'started\nstarted\nstarted' ] || fail "the run stopped at the lost compositor: $(cat "$folder/stderr")"
grep -qF "Command \"$many\" not typed: no key route: the Wayland compositor \"$socket\" ended the connection" "$folder/stdout" ||
  fail "the lost compositor was not reported: $(cat "$folder/stdout") $(cat "$folder/stderr")"
grep -qxF 'Command "c" not typed: no key route' "$folder/stdout" || fail "a later command was typed: $(cat "$folder/stdout")"
echo "sway: a compositor lost while typing is a refusal, and the run goes on"
echo "PASS: keys on sway"
