#!/usr/bin/env bash
# A compositor that offers no key route (cage: no virtual keyboard, no fake input, no portal, no X
# display): the keys are refused with the reason, written once, the launches go on, and -auto ends
# without hanging, with the status of keys not typed.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

command -v cage >/dev/null || skip "cage is not installed"
wayland_session_setup

start_compositor "$E2E_DIR/cage.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  cage -- sleep 300
socket=$(wait_wayland_socket "$E2E_DIR/cage.log")

stamps="$WAYLAND_HOME/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod 755 "$E2E_DIR/stamp"
folder=$(program_folder)
printf '%s,0|ENTER,"abc"\r\n%s,0|TAB\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
start_auto_in_session "$folder" "$socket"
wait_exit "$PROGRAM_PID" 20
expect_exit_status 1 "$folder/stderr"
[ "$(cat "$stamps")" = $'started\nstarted' ] || fail "without a key route the run did not open every entry"
[ "$(grep -c 'Cannot send keystrokes' "$folder/stderr")" = 1 ] ||
  fail "the refusal was not written once: $(cat "$folder/stderr")"
grep -q '^Cannot send keystrokes: the Wayland compositor offers no way to type keys' "$folder/stderr" ||
  fail "the refusal gives no reason: $(cat "$folder/stderr")"
echo "cage: the keys are refused with the reason, once, every entry is opened, and -auto ends with status 1"

echo "PASS: keys on a compositor without a key route"
